// The simulated handheld's screen: one top-level window filling the device's
// screen, with the note-taking application (a strip with its buttons and a
// multi-line note box that keeps the focus) and the input panel host's panel
// window docked where the input method asks.
#pragma once

#include <windows.h>

#include "device/device_screen.h"


// Makes the device window at (0, 0) with width x height pixels. Returns false
// when a window cannot be made.
bool CreateDeviceWindows(HINSTANCE instance, int width, int height, int scale);
void DestroyDeviceWindows();

// Places the note box and the panel window for the panel's current place
// and visibility.
void LayoutDevice();

// The display scale the input method works with: screen width / 240, at least 1.
int DisplayScaleOfScreen();

// The note box's text with line breaks as \n, cut to capacity.
int ReadNoteText(wchar_t* out, int capacity);
void ClearNote();
