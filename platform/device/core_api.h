// Functions of the device's core library (coredll.dll) that the desktop's
// headers do not declare. On the desktop they come from the stand-in
// coredll.dll (platform/device/standin), which behaves as the device does.
#pragma once

#include <windows.h>

extern "C" {

// Replaces the existing file destination by source in one step: destination
// is deleted and source takes its name. Both must exist. FALSE, with both
// files as they were, on any failure.
BOOL WINAPI DeleteAndRenameFile(LPCWSTR destination, LPCWSTR source);

// What SetEvent, ResetEvent and PulseEvent are on the device: one call with
// the operation. FALSE for an unknown operation or handle.
BOOL WINAPI EventModify(HANDLE event, DWORD operation);

}  // extern "C"

// RegisterHotKey's modifier MOD_KEYUP: the key's release posts WM_HOTKEY
// too, with MOD_KEYUP among the reported modifiers; its press posts it as
// for any hotkey.
const UINT kModKeyUp = 0x1000;

enum : DWORD {
  kEventPulse = 1,  // EVENT_PULSE
  kEventReset = 2,  // EVENT_RESET
  kEventSet = 3,    // EVENT_SET
};
