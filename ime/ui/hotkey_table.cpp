#include "ime/ui/hotkey_table.h"

#include "ime/ui/panel_state.h"
#include "platform/device/core_api.h"

const uint8_t kCharacterHotkeyKeys[kCharacterHotkeyCount] = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',                                   //
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q',  //
    'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',                                        //
    VK_OEM_MINUS, VK_OEM_PLUS, VK_SPACE, VK_OEM_1, VK_OEM_7, VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2, VK_OEM_5,
};

const Hotkey kHotkeyCtrlSpace = {0xC100, MOD_CONTROL, VK_SPACE};

// The one list of the control keys: the capture hotkeys, the strokes they
// become and the engine's key codes all come from it.
const Hotkey kControlHotkeys[kControlHotkeyCount] = {
    {0xC101, 0, VK_BACK}, {0xC102, 0, VK_ESCAPE}, {0xC103, 0, VK_RETURN}, {0xC104, 0, VK_LEFT},
    {0xC105, 0, VK_RIGHT}, {0xC106, 0, VK_UP},    {0xC107, 0, VK_DOWN},
};
const Hotkey kHotkeyLeft = kControlHotkeys[3];
const Hotkey kHotkeyRight = kControlHotkeys[4];
const Hotkey kHotkeyUp = kControlHotkeys[5];
const Hotkey kHotkeyDown = kControlHotkeys[6];

// Shift reports its press and its release: only a Shift released with no
// key typed in between switches the mode.
const Hotkey kModeHotkeys[kModeHotkeyCount] = {
    {0xC109, kModKeyUp, VK_SHIFT},
    {0xC110, 0, VK_CAPITAL},
};

bool IsControlKey(uint32_t vk) {
  for (const Hotkey& key : kControlHotkeys) {
    if (key.vk == vk) return true;
  }
  return false;
}

void RegisterHotkeys(const Hotkey* keys, int count) {
  // A key another program holds stays uncaptured; results are not examined.
  for (int i = 0; i < count; ++i) RegisterHotKey(Panel.hwndSip, keys[i].id, keys[i].modifiers, keys[i].vk);
}

void UnregisterHotkeys(const Hotkey* keys, int count) {
  for (int i = 0; i < count; ++i) UnregisterHotKey(Panel.hwndSip, keys[i].id);
}

void SendBypassingHotkeys(const Hotkey* keys, int count, uint16_t vk, bool send) {
  UnregisterHotkeys(keys, count);
  if (send && Panel.hostCallback) Panel.hostCallback->SendVirtualKey(static_cast<BYTE>(vk & 0xFF), kKeyEventSilent);
  RegisterHotkeys(keys, count);
}
