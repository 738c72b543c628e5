// The SIP window: the input method's child window inside the host's input
// panel. It shows the soft keyboard, takes the stylus taps, receives the
// hotkeys of the hardware keyboard and owns the candidate bar.
#pragma once

#include <windows.h>

// The ui's module state, which this window's messages drive, is Panel
// (panel_state.h).

// The window's class, registered by RegisterPanelClasses (ui_module.h).
extern const wchar_t kSipClassName[];    // L"DuloIm"
extern const wchar_t kSipWindowName[];   // L"DULO"
extern const char16_t kCodeTablePath[];  // u"\\Windows\\Total_MB.txt"

LRESULT CALLBACK SipWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the SIP window as a child of the host's panel window, at (0, 0) with
// the panel's size. Returns 0 when it could not be made.
HWND CreateSipWindow(HWND hostPanel);
