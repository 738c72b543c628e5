// Hardware keyboard capture: the keys the input method wants are registered
// as system hotkeys of the SIP window (hotkey_table.h, capture_mode.h), so
// they arrive as WM_HOTKEY instead of reaching the application; this is
// their handler.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ime/ui/capture_mode.h"
#include "ime/ui/hotkey_table.h"
#include "ime/ui/key_stroke.h"

// The SIP window's WM_HOTKEY: modifiers in the low 16 bits, key in the high.
void HandleHotkey(LPARAM lParam);
// The stroke a captured key without modifiers is dispatched as; false for a
// key that is not dispatched.
bool HotkeyToStroke(uint32_t vk, KeyStroke* stroke);
// The stroke a character key typed with Shift held is dispatched as: the
// upper-case letter, or the shifted mark of the keyboard (! for 1, ? for /,
// : for ; ...), vk the key's own; false for a key that is not captured.
bool ShiftedHotkeyToStroke(uint32_t vk, KeyStroke* stroke);
