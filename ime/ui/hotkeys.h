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
// Shift (0xC109) in the forms the platforms report it, and CapsLock (0xC110).
// They are held in English mode too.
const int kModeHotkeyCount = 4;
extern const Hotkey kModeHotkeys[kModeHotkeyCount];
// Shift+2, held with the character keys (see hotkeys.cpp).
extern const Hotkey kHotkeyShiftTwo;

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
