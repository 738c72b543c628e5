#include "ime/ui/hotkeys.h"

#include "ime/ui/input_mode.h"
#include "ime/ui/key_dispatch.h"
#include "ime/ui/panel_state.h"
#include "platform/device/core_api.h"

namespace {

// A lone Shift switches the mode at its release; a Shift that came with a
// key does nothing of its own.
void HandleShiftKey(uint32_t modifiers) {
  if (modifiers & kModKeyUp) {
    const bool alone = Panel.shiftPress.down && Panel.shiftPress.alone;
    Panel.shiftPress = ShiftPressState{false, false};
    if (alone) DispatchKey(KeyStroke{VK_SHIFT, VK_SHIFT});
    return;
  }
  Panel.shiftPress = ShiftPressState{true, true};
}

// The marks of the shifted keys of the keyboard, in the order of the keys.
const char kShiftedMarks[] = {
    ')', '!', '@', '#', '$', '%', '^', '&', '*', '(',  // 0 ... 9
};

void SendOneCharacter(wchar_t ch) {
  if (Panel.hostCallback) Panel.hostCallback->SendString(&ch, 1);
}

}  // namespace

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
      // Shift and the control keys travel with their own code as the
      // character, so the arrows reach the engine as paging keys.
      case VK_SHIFT: ch = static_cast<uint16_t>(vk); break;
      default:
        if (!IsControlKey(vk)) return false;
        ch = static_cast<uint16_t>(vk);
        break;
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
  Panel.shiftPress.alone = false;

  // 1. Ctrl+Space switches the mode.
  if ((modifiers & MOD_CONTROL) && vk == VK_SPACE) {
    ToggleModeWithKey();
    return;
  }
  // 2. Shift+2 types an exclamation mark.
  if ((modifiers & MOD_SHIFT) && !(modifiers & MOD_CONTROL) && vk == '2') {
    // After the word being spelled, as every other mark.
    if (Panel.englishMode == 0) CommitSpellingBeforeMark();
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
