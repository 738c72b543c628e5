#include "ime/ui/hotkeys.h"

#include "ime/ui/candidate_bar.h"
#include "ime/ui/input_mode.h"
#include "ime/ui/key_dispatch.h"
#include "ime/ui/sip_window.h"
#include "ime/ui/ui_module.h"

const uint8_t kCharacterHotkeyKeys[kCharacterHotkeyCount] = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',                                   //
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q',  //
    'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z',                                        //
    VK_OEM_MINUS, VK_OEM_PLUS, VK_SPACE, VK_OEM_1, VK_OEM_7, VK_OEM_COMMA, VK_OEM_PERIOD, VK_OEM_2, VK_OEM_5,
};

const Hotkey kHotkeyCtrlSpace = {0xC100, MOD_CONTROL, VK_SPACE};

const Hotkey kControlHotkeys[kControlHotkeyCount] = {
    {0xC101, 0, VK_BACK}, {0xC102, 0, VK_ESCAPE}, {0xC103, 0, VK_RETURN}, {0xC104, 0, VK_LEFT},
    {0xC105, 0, VK_RIGHT}, {0xC106, 0, VK_UP},    {0xC107, 0, VK_DOWN},
};
const Hotkey kHotkeyLeft = kControlHotkeys[3];
const Hotkey kHotkeyRight = kControlHotkeys[4];
const Hotkey kHotkeyUp = kControlHotkeys[5];
const Hotkey kHotkeyDown = kControlHotkeys[6];

// The handheld reports a Shift press as VK_SHIFT without modifiers. Desktop
// platforms match a Shift press as its left or right key with the Shift
// modifier it makes itself, so those forms are held beside it (0xC10A,
// 0xC10B) and HandleHotkey takes them as the plain Shift key.
const Hotkey kModeHotkeys[kModeHotkeyCount] = {
    {0xC109, 0, VK_SHIFT},
    {0xC10A, MOD_SHIFT, VK_LSHIFT},
    {0xC10B, MOD_SHIFT, VK_RSHIFT},
    {0xC110, 0, VK_CAPITAL},
};

// Desktop platforms deliver a hotkey only with exactly its registered
// modifiers, so Shift+2 needs its own registration to reach HandleHotkey.
const Hotkey kHotkeyShiftTwo = {0xC111, MOD_SHIFT, '2'};

void RegisterHotkeys(const Hotkey* keys, int count) {
  // A key another program holds stays uncaptured; results are not examined.
  for (int i = 0; i < count; ++i) RegisterHotKey(Panel.hwndSip, keys[i].id, keys[i].modifiers, keys[i].vk);
}

void UnregisterHotkeys(const Hotkey* keys, int count) {
  for (int i = 0; i < count; ++i) UnregisterHotKey(Panel.hwndSip, keys[i].id);
}

namespace {

void UnregisterCharacterHotkeys() {
  for (int id = kFirstCharacterHotkey; id < Panel.hotkeyEnd; ++id) UnregisterHotKey(Panel.hwndSip, id);
  UnregisterHotkeys(&kHotkeyShiftTwo, 1);
}

void SendOneCharacter(wchar_t ch) {
  if (HostCallback) HostCallback->SendString(&ch, 1);
}

}  // namespace

void EnterCaptureMode() {
  if (Panel.hotkeysOn == 1) return;
  Panel.hotkeysOn = 1;
  DestroyCandidateBar();
  Panel.hwndBar = CreateCandidateBar(Panel.hwndSip);

  int id = kFirstCharacterHotkey;
  for (int i = 0; i < kCharacterHotkeyCount; ++i, ++id) RegisterHotKey(Panel.hwndSip, id, 0, kCharacterHotkeyKeys[i]);
  Panel.hotkeyEnd = id;
  RegisterHotkeys(&kHotkeyShiftTwo, 1);
  RegisterHotkeys(kControlHotkeys, kControlHotkeyCount);
  RegisterHotkeys(kModeHotkeys, kModeHotkeyCount);
}

void LeaveCaptureMode() {
  if (Panel.hotkeysOn == 0) return;
  Panel.hotkeysOn = 0;
  DestroyCandidateBar();
  UnregisterCharacterHotkeys();
  UnregisterHotkeys(kControlHotkeys, kControlHotkeyCount);
}

void ReleaseAllHotkeys() {
  // Character ids are given up whether or not capture mode holds them now:
  // hotkeyEnd may be 0 when capture mode was never entered.
  for (int id = kFirstCharacterHotkey; id < kFirstCharacterHotkey + kCharacterHotkeyCount; ++id) {
    UnregisterHotKey(Panel.hwndSip, id);
  }
  UnregisterHotkeys(&kHotkeyShiftTwo, 1);
  UnregisterHotkeys(kControlHotkeys, kControlHotkeyCount);
  UnregisterHotkeys(kModeHotkeys, kModeHotkeyCount);
  UnregisterHotkeys(&kHotkeyCtrlSpace, 1);
}

bool HotkeyToStroke(uint32_t vk, KeyStroke* stroke) {
  uint16_t ch;
  if (vk >= '0' && vk <= '9') {
    ch = static_cast<uint16_t>(vk);
  } else if (vk >= 'A' && vk <= 'Z') {
    ch = static_cast<uint16_t>(vk + 32);
  } else {
    switch (vk) {
      case VK_OEM_MINUS: ch = '-'; break;
      case VK_OEM_PLUS: ch = '='; break;
      case VK_SPACE: ch = ' '; break;
      case VK_OEM_1: ch = ';'; break;
      case VK_OEM_7: ch = '\''; break;
      case VK_OEM_COMMA: ch = ','; break;
      case VK_OEM_PERIOD: ch = '.'; break;
      case VK_OEM_2: ch = '/'; break;
      case VK_OEM_5: ch = '\\'; break;
      // Control keys travel with their own code as the character, so the
      // arrows reach the engine as paging keys.
      case VK_BACK:
      case VK_ESCAPE:
      case VK_RETURN:
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
      case VK_SHIFT: ch = static_cast<uint16_t>(vk); break;
      default: return false;
    }
  }
  stroke->ch = ch;
  stroke->vk = static_cast<uint16_t>(vk);
  return true;
}

void HandleHotkey(LPARAM lParam) {
  uint32_t modifiers = LOWORD(lParam);
  uint32_t vk = HIWORD(lParam);
  // A desktop Shift press: its own key with the modifier it makes itself.
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) {
    vk = VK_SHIFT;
    modifiers &= ~static_cast<uint32_t>(MOD_SHIFT);
  }

  // 1. Ctrl+Space switches the mode.
  if ((modifiers & MOD_CONTROL) && vk == VK_SPACE) {
    ToggleModeWithKey();
    return;
  }
  // 2. Shift+2 types an exclamation mark.
  if ((modifiers & MOD_SHIFT) && !(modifiers & MOD_CONTROL) && vk == '2') {
    SendOneCharacter(Panel.englishMode == 0 ? L'\xFF01' : L'!');
    return;
  }
  // 3. CapsLock: upper-case English typing with plain punctuation, or back.
  if (vk == VK_CAPITAL) {
    ProcessCapsLock();
    return;
  }
  KeyStroke stroke;
  // 4. Upper-case letters while the input method's caps lock is on.
  if (Panel.capsOff == 0 && vk >= 'A' && vk <= 'Z') {
    stroke.ch = static_cast<uint16_t>(vk);
    stroke.vk = static_cast<uint16_t>(vk);
    DispatchKey(stroke);
    return;
  }
  // 5. Any other key with a modifier does nothing.
  if (modifiers != 0) return;
  // 6. The key's own character.
  if (HotkeyToStroke(vk, &stroke)) DispatchKey(stroke);
}
