#include "device/script.h"

#include <cwchar>
#include <cwctype>

#include "device/key_messages.h"
#include "device/soft_keys.h"

namespace {

struct Name {
  const wchar_t* name;
  int value;
};

const Name kCommands[] = {
    {L"tap", kStepTap},
    {L"bar", kStepBarPoint},
    {L"drag-bar", kStepDragBar},
    {L"key", kStepKey},
    {L"text", kStepText},
    {L"wait", kStepWait},
    {L"expect", kStepExpect},
    {L"expect-bar", kStepExpectBar},
    {L"expect-panel", kStepExpectPanel},
    {L"expect-focus", kStepExpectFocus},
    {L"expect-help", kStepExpectHelp},
    {L"expect-picture", kStepExpectPicture},
    {L"expect-registered", kStepExpectRegistered},
    {L"expect-file", kStepExpectFile},
    {L"screenshot", kStepScreenshot},
    {L"options", kStepOptions},
    {L"panel", kStepPanel},
    {L"restart", kStepRestart},
    {L"uninstall", kStepUninstall},
    {L"clear", kStepClear},
};

const Name kKeyNames[] = {
    {L"space", VK_SPACE},   {L"enter", VK_RETURN},    {L"return", VK_RETURN}, {L"backspace", VK_BACK},
    {L"tab", VK_TAB},       {L"esc", VK_ESCAPE},      {L"escape", VK_ESCAPE}, {L"left", VK_LEFT},
    {L"right", VK_RIGHT},   {L"up", VK_UP},           {L"down", VK_DOWN},     {L"capslock", VK_CAPITAL},
    {L"caps", VK_CAPITAL},  {L"shift", VK_SHIFT},     {L"ctrl", VK_CONTROL},  {L"control", VK_CONTROL},
    {L"alt", VK_MENU},      {L"delete", VK_DELETE},   {L"home", VK_HOME},     {L"end", VK_END},
    {L"f1", VK_F1},         {L"semicolon", VK_OEM_1}, {L"apostrophe", VK_OEM_7}, {L"comma", VK_OEM_COMMA},
    {L"period", VK_OEM_PERIOD}, {L"slash", VK_OEM_2}, {L"backslash", VK_OEM_5}, {L"minus", VK_OEM_MINUS},
    {L"equals", VK_OEM_PLUS},
};

const Name kModifierNames[] = {
    {L"ctrl", kModCtrl}, {L"control", kModCtrl}, {L"shift", kModShift}, {L"alt", kModAlt},
};

const Name kOptionNames[] = {
    {L"4ChOnly", 1003}, {L"4ChStop", 1004}, {L"DisableDefaultIME", 1009}, {L"Curfollow", 1010},
    {L"PartialSelect", 1011},
};

bool Lookup(const Name* names, int count, const wchar_t* word, int* value) {
  for (int i = 0; i < count; ++i) {
    if (lstrcmpiW(names[i].name, word) == 0) {
      *value = names[i].value;
      return true;
    }
  }
  return false;
}

template <int N>
bool Lookup(const Name (&names)[N], const wchar_t* word, int* value) {
  return Lookup(names, N, word, value);
}

const wchar_t* SkipBlanks(const wchar_t* p) {
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

// Copies the next blank-separated word; returns the text after it.
const wchar_t* NextWord(const wchar_t* p, wchar_t* word, int units) {
  p = SkipBlanks(p);
  int n = 0;
  while (*p && *p != L' ' && *p != L'\t') {
    if (n < units - 1) word[n++] = *p;
    ++p;
  }
  word[n] = 0;
  return p;
}

bool ParseInt(const wchar_t* word, int* value) {
  if (word[0] == 0) return false;
  wchar_t* end = nullptr;
  long v = wcstol(word, &end, 10);
  if (*end != 0 || v < -100000 || v > 100000) return false;
  *value = static_cast<int>(v);
  return true;
}

// Copies text with the escapes \n, \t, \s (blank) and \\ resolved.
bool Unescape(const wchar_t* text, wchar_t* out, int units) {
  int n = 0;
  for (const wchar_t* p = text; *p; ++p) {
    wchar_t c = *p;
    if (c == L'\\' && p[1]) {
      ++p;
      switch (*p) {
        case L'n': c = L'\n'; break;
        case L't': c = L'\t'; break;
        case L's': c = L' '; break;
        case L'\\': c = L'\\'; break;
        default: return false;
      }
    }
    if (n >= units - 1) return false;
    out[n++] = c;
  }
  out[n] = 0;
  return true;
}

bool YesNo(const wchar_t* word, const wchar_t* yes, const wchar_t* no, bool* value) {
  if (lstrcmpiW(word, yes) == 0) {
    *value = true;
    return true;
  }
  if (lstrcmpiW(word, no) == 0) {
    *value = false;
    return true;
  }
  return false;
}

void SetError(wchar_t* error, int units, const wchar_t* message, const wchar_t* detail) {
  _snwprintf(error, units, L"%ls%ls", message, detail);
  error[units - 1] = 0;
}

}  // namespace

bool ParseKeyCombo(const wchar_t* text, KeyCombo* combo) {
  combo->modifiers = 0;
  combo->vk = 0;
  wchar_t part[32];
  const wchar_t* p = text;
  for (;;) {
    int n = 0;
    while (*p && *p != L'+') {
      if (n >= 31) return false;
      part[n++] = *p++;
    }
    // A lone "+" key would be written "shift+=", so '+' only separates.
    part[n] = 0;
    if (n == 0) return false;
    bool last = *p == 0;
    int value = 0;
    if (!last) {
      if (!Lookup(kModifierNames, part, &value)) return false;
      combo->modifiers |= static_cast<uint8_t>(value);
      ++p;
      continue;
    }
    if (Lookup(kKeyNames, part, &value)) {
      combo->vk = static_cast<uint8_t>(value);
      return true;
    }
    if (n != 1) return false;
    wchar_t c = static_cast<wchar_t>(towlower(part[0]));
    KeyCombo single;
    if (!ComboForCharacter(c, &single)) return false;
    combo->vk = single.vk;
    return true;
  }
}

bool ComboForCharacter(wchar_t ch, KeyCombo* combo) {
  if (ch >= L'A' && ch <= L'Z') {
    *combo = {kModShift, static_cast<uint8_t>(ch)};
    return true;
  }
  for (UINT vk = 1; vk < 256; ++vk) {
    if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) continue;
    if (CharacterOfKey(vk) == ch) {
      *combo = {0, static_cast<uint8_t>(vk)};
      return true;
    }
  }
  return false;
}

int OptionControlId(const wchar_t* name) {
  int id = 0;
  return Lookup(kOptionNames, name, &id) ? id : 0;
}

bool ParseScriptLine(const wchar_t* line, int lineNumber, ScriptStep* step, wchar_t* error, int errorUnits) {
  *step = ScriptStep();
  step->line = lineNumber;
  error[0] = 0;
  const wchar_t* p = SkipBlanks(line);
  if (*p == 0 || *p == L'#') return true;

  wchar_t command[32];
  p = NextWord(p, command, 32);
  int kind = 0;
  if (!Lookup(kCommands, command, &kind)) {
    SetError(error, errorUnits, L"unknown step: ", command);
    return false;
  }
  step->kind = static_cast<StepKind>(kind);
  // The argument as written: one blank after the command, the rest verbatim.
  const wchar_t* rest = (*p == L' ' || *p == L'\t') ? p + 1 : p;
  wchar_t a[kStepTextUnits];
  wchar_t b[kStepTextUnits];
  const wchar_t* afterA = NextWord(p, a, kStepTextUnits);
  const wchar_t* afterB = NextWord(afterA, b, kStepTextUnits);
  bool noMore = *SkipBlanks(afterB) == 0;

  switch (step->kind) {
    case kStepTap:
      step->index = FindSoftKey(a);
      if (step->index < 0 || b[0]) return SetError(error, errorUnits, L"no soft key named ", a), false;
      return true;
    case kStepBarPoint:
      if (ParseInt(a, &step->x) && ParseInt(b, &step->y) && noMore) return true;
      step->kind = kStepBarButton;
      step->index = FindBarButton(a);
      if (step->index < 0 || b[0]) return SetError(error, errorUnits, L"bar wants X Y or a button, not ", rest), false;
      return true;
    case kStepDragBar:
      if (ParseInt(a, &step->x) && ParseInt(b, &step->y) && noMore) return true;
      return SetError(error, errorUnits, L"drag-bar wants DX DY, not ", rest), false;
    case kStepKey:
      if (!ParseKeyCombo(a, &step->combo) || b[0]) return SetError(error, errorUnits, L"no key ", rest), false;
      return true;
    case kStepText:
      for (const wchar_t* c = rest; *c; ++c) {
        KeyCombo combo;
        if (!ComboForCharacter(*c, &combo)) return SetError(error, errorUnits, L"no key types the text ", rest), false;
      }
      if (lstrlenW(rest) >= kStepTextUnits || rest[0] == 0) return SetError(error, errorUnits, L"text wants 1 to 255 characters", L""), false;
      lstrcpynW(step->text, rest, kStepTextUnits);
      return true;
    case kStepExpect:
    case kStepExpectHelp:
      if (!Unescape(rest, step->text, kStepTextUnits)) return SetError(error, errorUnits, L"bad escape or too long: ", rest), false;
      return true;
    case kStepExpectBar:
      if (ParseInt(a, &step->x) && ParseInt(b, &step->y) && noMore) {
        step->index = kBarAtPoint;
        return true;
      }
      if (b[0] == 0 && lstrcmpiW(a, L"home") == 0) return step->index = kBarAtHome, true;
      if (b[0] == 0 && lstrcmpiW(a, L"caret") == 0) return step->index = kBarAtCaret, true;
      if (b[0] == 0 && lstrcmpiW(a, L"hidden") == 0) return step->index = kBarHidden, true;
      if (b[0] == 0 && lstrcmpiW(a, L"dragged") == 0) return step->index = kBarDragged, true;
      return SetError(error, errorUnits, L"expect-bar wants home, caret, hidden, dragged or X Y, not ", rest), false;
    case kStepExpectPanel:
      if (b[0] == 0 && YesNo(a, L"shown", L"hidden", &step->flag)) return true;
      return SetError(error, errorUnits, L"expect-panel wants shown or hidden, not ", rest), false;
    case kStepExpectPicture:
      if (b[0] == 0 && lstrcmpiW(a, L"keyboard") == 0) return step->index = kPictureKeyboard, true;
      if (b[0] == 0 && lstrcmpiW(a, L"bar") == 0) return step->index = kPictureBar, true;
      return SetError(error, errorUnits, L"expect-picture wants keyboard or bar, not ", rest), false;
    case kStepExpectRegistered:
      if (b[0] == 0 && YesNo(a, L"yes", L"no", &step->flag)) return true;
      return SetError(error, errorUnits, L"expect-registered wants yes or no, not ", rest), false;
    case kStepExpectFile: {
      // The path may hold blanks: the last word is the answer.
      wchar_t path[kStepTextUnits];
      lstrcpynW(path, rest, kStepTextUnits);
      wchar_t* end = path + lstrlenW(path);
      while (end > path && (end[-1] == L' ' || end[-1] == L'\t')) *--end = 0;
      wchar_t* last = wcsrchr(path, L' ');
      if (last != nullptr && YesNo(last + 1, L"yes", L"no", &step->flag)) {
        while (last > path && last[-1] == L' ') --last;
        *last = 0;
        if (path[0] != 0) return lstrcpynW(step->text, path, kStepTextUnits), true;
      }
      return SetError(error, errorUnits, L"expect-file wants PATH yes|no, not ", rest), false;
    }
    case kStepScreenshot:
      if (a[0] && b[0] == 0) return lstrcpynW(step->text, a, kStepTextUnits), true;
      return SetError(error, errorUnits, L"screenshot wants one path, not ", rest), false;
    case kStepOptions:
      if (lstrcmpiW(a, L"cancel") == 0 && b[0] == 0) return step->index = 0, true;
      step->index = OptionControlId(b);
      if (YesNo(a, L"on", L"off", &step->flag) && step->index != 0 && noMore) return true;
      return SetError(error, errorUnits, L"options wants cancel, or on|off and 4ChOnly, 4ChStop, DisableDefaultIME, Curfollow or PartialSelect, not ", rest), false;
    default:  // steps without arguments
      if (a[0] == 0) return true;
      return SetError(error, errorUnits, L"this step takes no argument: ", rest), false;
  }
}
