// The device program's message handling outside the main loop: the scripted
// mode and the install flow wait by pumping, so that the input method, the
// registration tool's broadcast and the edit box all go on working.
#pragma once

#include <windows.h>

// Translates (unless the host made the key message itself) and dispatches.
void DispatchDeviceMessage(MSG& message);

// Handles messages until none has come for quietMs or limitMs has passed.
// Returns false when WM_QUIT was seen (it is posted again for the caller).
bool PumpUntilQuiet(DWORD quietMs, DWORD limitMs);

// Handles messages for ms milliseconds. Returns false on WM_QUIT.
bool PumpFor(DWORD ms);
