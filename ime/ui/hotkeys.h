// Hardware keyboard capture: the keys the input method wants are registered
// as system hotkeys of the SIP window, so they arrive as WM_HOTKEY instead of
// reaching the application.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ime/ui/key_stroke.h"

struct Hotkey {
  uint16_t id;
  uint16_t modifiers;
  uint16_t vk;
};

// The character keys take consecutive ids from 0xC00A in this order: digits,
// letters, then minus, equals, space, semicolon, apostrophe, comma, full
// stop, slash and backslash.
const int kFirstCharacterHotkey = 0xC00A;
const int kCharacterHotkeyCount = 45;
extern const uint8_t kCharacterHotkeyKeys[kCharacterHotkeyCount];

extern const Hotkey kHotkeyCtrlSpace;  // 0xC100, held whenever the window is shown
// Backspace, Escape, Enter, Left, Right, Up, Down: 0xC101 ... 0xC107.
const int kControlHotkeyCount = 7;
extern const Hotkey kControlHotkeys[kControlHotkeyCount];
extern const Hotkey kHotkeyLeft;
extern const Hotkey kHotkeyRight;
extern const Hotkey kHotkeyUp;
extern const Hotkey kHotkeyDown;
// Shift (0xC109), which reports its release too (MOD_KEYUP), and CapsLock
// (0xC110). They are held in English mode too.
const int kModeHotkeyCount = 2;
extern const Hotkey kModeHotkeys[kModeHotkeyCount];
// The character keys typed with Shift held, ids from 0xC040 in the order of
// kCharacterHotkeyKeys. They are held together with Shift, so that a key
// typed while Shift is down reaches the input method and that Shift is no
// mode switch.
const int kFirstShiftedHotkey = 0xC040;

void RegisterHotkeys(const Hotkey* keys, int count);
void UnregisterHotkeys(const Hotkey* keys, int count);

// Registers the capture hotkeys and makes a new candidate bar; nothing when
// capture mode is on already.
void EnterCaptureMode();
// Destroys the candidate bar and gives up the capture hotkeys except Shift
// and CapsLock; nothing when capture mode is off.
void LeaveCaptureMode();
// Gives up every hotkey of the SIP window: capture, Ctrl+Space, Shift and
// CapsLock. For hiding and destruction.
void ReleaseAllHotkeys();

// The SIP window's WM_HOTKEY: modifiers in the low 16 bits, key in the high.
void HandleHotkey(LPARAM lParam);
// The stroke a captured key without modifiers is dispatched as; false for a
// key that is not dispatched.
bool HotkeyToStroke(uint32_t vk, KeyStroke* stroke);
// The stroke a character key typed with Shift held is dispatched as: the
// upper-case letter, or the shifted mark of the keyboard (! for 1, ? for /,
// : for ; ...), vk the key's own; false for a key that is not captured.
bool ShiftedHotkeyToStroke(uint32_t vk, KeyStroke* stroke);
// Registers Shift, CapsLock and the shifted character keys; gives them up.
void RegisterModeHotkeys();
void UnregisterModeHotkeys();
