// What passes between the device program and its note application
// (notes.exe), a process of its own.
#pragma once

#include <windows.h>

// The note application's window class.
const wchar_t kNoteClass[] = L"TekaNote";

// Posted by the note application to the device window when its window has
// become active.
const UINT WM_DEVICE_NOTE_ACTIVE = WM_APP + 4;

// Sent by the device to the note window: 1 while input or posted messages
// still wait in the note application's queue, else 0.
const UINT WM_NOTE_PENDING = WM_APP + 10;
