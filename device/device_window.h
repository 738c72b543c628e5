// The simulated handheld's screen: the shell's window filling the device's
// screen, with a strip of buttons at the top and the input panel host's
// panel window docked where the input method asks; the note-taking
// application (note_process.h), a process of its own, has its window over
// the rest. The shell's window never takes the activation: the application
// keeps it, as on the device.
#pragma once

#include <windows.h>

#include "device/device_screen.h"


// Makes the device window at (0, 0) with width x height pixels. Returns false
// when a window cannot be made.
bool CreateDeviceWindows(HINSTANCE instance, int width, int height, int scale);
void DestroyDeviceWindows();

// Places the note application's window and the panel window for the
// panel's current place and visibility.
void LayoutDevice();
// Where the note application's window goes, in screen pixels.
RECT NoteRect();
// The strip's background, where no button or title covers it.
const COLORREF kStripColour = RGB(0, 84, 166);

// The display scale the input method works with: screen width / 240, at least 1.
int DisplayScaleOfScreen();

