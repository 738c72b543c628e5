#include "ime/ui/hotkeys.h"

#include "ime/ui/candidate_bar.h"
#include "ime/ui/input_mode.h"
#include "ime/ui/key_dispatch.h"
#include "ime/ui/sip_window.h"
#include "ime/ui/ui_module.h"
#include "platform/device/core_api.h"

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

// Shift reports its press and its release: only a Shift released with no
// key typed in between switches the mode.
const Hotkey kModeHotkeys[kModeHotkeyCount] = {
    {0xC109, kModKeyUp, VK_SHIFT},
    {0xC110, 0, VK_CAPITAL},
};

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
}

// The hardware Shift between its press and its release.
struct ShiftPressState {
  bool down;   // pressed, not released yet
  bool alone;  // no other key came while it was down
};
ShiftPressState ShiftPress = {false, false};

// A lone Shift switches the mode at its release; a Shift that came with a
// key does nothing of its own.
void HandleShiftKey(uint32_t modifiers) {
  if (modifiers & kModKeyUp) {
    const bool alone = ShiftPress.down && ShiftPress.alone;
    ShiftPress = ShiftPressState{false, false};
    if (alone) DispatchKey(KeyStroke{VK_SHIFT, VK_SHIFT});
    return;
  }
  ShiftPress = ShiftPressState{true, true};
}

// The marks of the shifted keys of the keyboard, in the order of the keys.
const char kShiftedMarks[] = {
    ')', '!', '@', '#', '$', '%', '^', '&', '*', '(',  // 0 ... 9
};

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
  RegisterHotkeys(kControlHotkeys, kControlHotkeyCount);
  RegisterModeHotkeys();
}

void RegisterModeHotkeys() {
  RegisterHotkeys(kModeHotkeys, kModeHotkeyCount);
  for (int i = 0; i < kCharacterHotkeyCount; ++i) {
    RegisterHotKey(Panel.hwndSip, kFirstShiftedHotkey + i, MOD_SHIFT, kCharacterHotkeyKeys[i]);
  }
}

void UnregisterModeHotkeys() {
  UnregisterHotkeys(kModeHotkeys, kModeHotkeyCount);
  for (int i = 0; i < kCharacterHotkeyCount; ++i) UnregisterHotKey(Panel.hwndSip, kFirstShiftedHotkey + i);
  ShiftPress = ShiftPressState{false, false};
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
  UnregisterHotkeys(kControlHotkeys, kControlHotkeyCount);
  UnregisterModeHotkeys();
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

bool ShiftedHotkeyToStroke(uint32_t vk, KeyStroke* stroke) {
  uint16_t ch;
  if (vk >= '0' && vk <= '9') {
    ch = static_cast<uint16_t>(kShiftedMarks[vk - '0']);
  } else if (vk >= 'A' && vk <= 'Z') {
    ch = static_cast<uint16_t>(vk);
  } else {
    switch (vk) {
      case VK_OEM_MINUS: ch = '_'; break;
      case VK_OEM_PLUS: ch = '+'; break;
      case VK_SPACE: ch = ' '; break;
      case VK_OEM_1: ch = ':'; break;
      case VK_OEM_7: ch = '"'; break;
      case VK_OEM_COMMA: ch = '<'; break;
      case VK_OEM_PERIOD: ch = '>'; break;
      case VK_OEM_2: ch = '?'; break;
      case VK_OEM_5: ch = '|'; break;
      default: return false;
    }
  }
  stroke->ch = ch;
  stroke->vk = static_cast<uint16_t>(vk);
  return true;
}

void HandleHotkey(LPARAM lParam) {
  const uint32_t modifiers = LOWORD(lParam);
  const uint32_t vk = HIWORD(lParam);
  // Shift itself: its press and its release decide whether it was alone.
  if (vk == VK_SHIFT) {
    HandleShiftKey(modifiers);
    return;
  }
  // Any other key while Shift is down makes that Shift a modifier.
  ShiftPress.alone = false;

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
  // 5. A key typed with Shift held gives its shifted character in the mode
  // that is on; any other key with a modifier does nothing.
  if (modifiers == MOD_SHIFT) {
    if (ShiftedHotkeyToStroke(vk, &stroke)) DispatchShiftedKey(stroke);
    return;
  }
  if (modifiers != 0) return;
  // 6. The key's own character.
  if (HotkeyToStroke(vk, &stroke)) DispatchKey(stroke);
}
