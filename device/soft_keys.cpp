/*
 * Turns the names used in scripts into indexes of the layout tables, and those indexes into tap
 * points. The finders return -1 for an unknown name, while the centre functions index their table
 * unchecked, so test the result in between.
 */
#include "device/soft_keys.h"

#include <cstring>

#include "device/text_utf8.h"
#include "ime/engine/module_values.h"
#include "ime/ui/keyboard_layout.h"

namespace {

struct KeyName {
  const wchar_t* name;
  int index;
};

const KeyName kKeyNames[] = {
    {L"space", 56}, {L"blank", 56},  {L"Backspace", 13}, {L"left", 59}, {L"right", 60}, {L"up", 58},
    {L"down", 57},  {L"Esc", 0},     {L"Return", 39},    {L"Enter", 51}, {L"Tab", 14},   {L"CAP", 27},
    {L"Caps", 27},  {L"Shift", 40},  {L"Ctl", 52},       {L"Alt", 53},
};

const KeyName kBarNames[] = {
    {L"mode", kBarMode},   {L"help", kBarHelp},          {L"keyboard", kBarKeyboard},
    {L"punct", kBarPunct}, {L"punctuation", kBarPunct}, {L"close", kBarClose},
};

}  // namespace

int FindSoftKey(const wchar_t* name) {
  if (name == nullptr || name[0] == 0) return -1;
  for (const KeyName& key : kKeyNames) {
    if (lstrcmpiW(key.name, name) == 0) return key.index;
  }
  // Reached only when no spelled-out name matched, so a name wins over an equal label.
  for (int i = 0; i < kKeyCount; ++i) {
    wchar_t label[16];
    int units = Utf8ToWide(kKeyLabels[i], static_cast<int>(strlen(kKeyLabels[i])), label, 16);
    if (units > 0 && lstrcmpW(label, name) == 0) return i;
  }
  return -1;
}

POINT SoftKeyCentre(int index, int scale) {
  const KeyRect& r = kKeyRects[index];
  // Halving comes before scaling: a key at x 10, 15 wide, at scale 2 gives (10 + 7) * 2 = 34.
  return {(r.x + r.width / 2) * scale, (r.y + r.height / 2) * scale};
}

int FindBarButton(const wchar_t* name) {
  for (const KeyName& button : kBarNames) {
    if (lstrcmpiW(button.name, name) == 0) return button.index;
  }
  return -1;
}

POINT BarButtonCentre(int index, int scale) {
  const PixelRect& r = kBarButtonLayout[index];
  return {(r.left + r.right) / 2 * scale, (r.top + r.bottom) / 2 * scale};
}
