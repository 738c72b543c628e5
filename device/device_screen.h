// The simulated handheld's screen record, Device, and the messages its
// window takes from the parts below it (the panel host). Apart from the
// window's code, so the panel host reads the screen and asks for a new layout
// without depending on the window.
#pragma once

#include <windows.h>

#include "device/screen_layout.h"

// Posted to the device window by the stand-in input panel functions; wParam
// is 1 to show the panel, 0 to hide it. Deferred so that the input method's
// own window procedure has returned before its windows change.
const UINT WM_DEVICE_SIP_SHOW = WM_APP + 1;
// Posted when the panel window was shown or hidden behind the host's back
// (the bar's keyboard button): lay the screen out again.
const UINT WM_DEVICE_RELAYOUT = WM_APP + 2;
// Posted when a window of the shell took the activation: give it back to
// the application.
const UINT WM_DEVICE_REACTIVATE = WM_APP + 3;

struct DeviceScreen {
  HINSTANCE instance = nullptr;
  HWND main = nullptr;   // the device window
  HWND edit = nullptr;   // the note application's note box (another process's window)
  HWND panel = nullptr;  // the host's panel window, parent of the input method's window
  int width = 240;
  int height = 320;
  int scale = 1;
  HFONT stripFont = nullptr;  // the strip's
  DeviceLayout layout = {};
};

extern DeviceScreen Device;
