// The hotkeys the SIP window registers for the hardware keyboard, and the
// calls that register them, give them up, and send a key past them. The key
// dispatch, capture mode and the hotkey handler all use this table; it
// depends on nothing of theirs.
#pragma once

#include <windows.h>

#include <cstdint>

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

// True for the virtual key of one of kControlHotkeys: the control keys that
// travel with their own code as the character and reach the engine.
bool IsControlKey(uint32_t vk);

// Register and give up hotkeys of the SIP window (Panel.hwndSip).
void RegisterHotkeys(const Hotkey* keys, int count);
void UnregisterHotkeys(const Hotkey* keys, int count);

// Sends a key-down of the low 8 bits of vk (flags 4, without the click) with
// the given hotkeys given up around it, so the key the host sends is not
// caught again. With send false only the hotkeys are given up and taken back.
// Nothing is sent without a host callback.
void SendBypassingHotkeys(const Hotkey* keys, int count, uint16_t vk, bool send);
