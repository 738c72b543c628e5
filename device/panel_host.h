// The input panel host: creates TekaCE through its COM registration, drives
// IInputMethod in the order a device's panel does, docks the panel window
// where the input method asks, and answers the input panel functions of the
// stand-in core library.
#pragma once

#include <windows.h>

#include "platform/device/sip_api.h"

// CoCreateInstance, RegisterCallback with callback (not owned; it must
// outlive the input method), GetInfo, Select (the panel window) and Showing.
// Returns false, with the reason printed, when the class cannot be created.
bool StartInputMethod(IIMCallback* callback);
// Hiding (and the hide notification), Deselect and Release; then lets COM
// unload the library, which writes the frequency file. Returns false when
// TekaCE.dll is still loaded afterwards.
bool StopInputMethod();
bool InputMethodLibraryLoaded();
IInputMethod* CurrentInputMethod();
// The input method's own window (the SIP window), or null.
HWND InputMethodWindow();

// The panel button: shows the panel and calls Showing, or calls Hiding and
// hides the panel together with the input method's window.
void ShowPanel(bool show);
bool PanelShown();
// The panel's rectangle as the input method last reported it (screen pixels);
// before that, the bottom of the screen.
RECT PanelRect();
// The input method's 16 x 16 image list for the panel button, or null.
HANDLE PanelImageList();
// The device window's menu item: the input method's options dialog.
void OpenOptionsDialog();
// SetImInfo from the input method.
void ApplyImInfo(const IMINFO* info);

// The input panel functions, as the stand-in core library hands them on.
BOOL WINAPI HostSipShowIM(DWORD flags);
BOOL WINAPI HostSipGetInfo(SIPINFO* info);
BOOL WINAPI HostSipSetInfo(SIPINFO* info);
