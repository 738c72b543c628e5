// The desktop's stand-in for the input panel functions of the device's core
// library. It is built as coredll.dll, so TekaCE imports SipShowIM,
// SipGetInfo and SipSetInfo from it exactly as it does on the device. The
// simulated device installs handlers that play the panel; without them the
// functions give a fixed docked panel on a 240 x 320 screen.
#pragma once

#include "platform/device/sip_api.h"

// One handler per panel function; a null member keeps that function's
// built-in behaviour. Each handler receives the caller's arguments unchanged
// and its result is the function's result.
struct SipStandInHandlers {
  BOOL(WINAPI* showIm)(DWORD flags);
  BOOL(WINAPI* getInfo)(SIPINFO* info);
  BOOL(WINAPI* setInfo)(SIPINFO* info);
};

extern "C" {
// Installs a copy of *handlers for every later call in this process; null
// removes them all.
void WINAPI SipStandInSetHandlers(const SipStandInHandlers* handlers);
}

// The built-in panel: a 240 x 320 screen with the panel docked at its bottom.
const int kStandInScreenWidth = 240;
const int kStandInScreenHeight = 320;
const int kStandInPanelHeight = 80;
