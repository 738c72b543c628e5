// Stylus taps and hardware keys the way a person gives them: real input
// through SendInput, so hotkeys, hit testing and focus work as they would.
#pragma once

#include <windows.h>

#include "device/script.h"

// Puts the pointer on screen pixel (x, y). Returns false when it did not get there.
bool MoveStylus(int x, int y);
void PressStylus();
void LiftStylus();
// Move, press, lift, handling messages in between.
bool TapScreen(int x, int y);
// Presses the modifiers, the key, and lets them go in reverse order.
void TypeCombo(const KeyCombo& combo);
