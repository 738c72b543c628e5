// The note application as the device program sees it: a process of its own
// (notes.exe beside device.exe), as every application on the device is, so
// that the input method meets it as it meets an application on the device:
// in another process, whose windows it cannot subclass and whose caret it
// cannot read.
#pragma once

#include <windows.h>

// Starts notes.exe with its window at rect (screen pixels) and waits until
// the window is there. False, with the reason printed, when it does not come.
bool StartNoteApp(HWND device, const RECT& rect, int scale);
// Closes the note application and waits for it to end (ends it after a while).
void StopNoteApp();

// Tells the note application to put its window at rect (screen pixels) and
// waits until it has. False when it does not answer.
bool PlaceNoteApp(const RECT& rect);

// The note application's window and its note box, or null.
HWND NoteWindow();
HWND NoteEdit();
// The thread of the note window, 0 when there is none.
DWORD NoteThread();
// The note application's focused window, or null.
HWND NoteFocus();

// Puts the note application in front, with the focus in its note box.
void FocusNote();
// Waits until the note application has handled the input and the messages
// waiting for it (at most limitMs), handling this thread's messages meanwhile.
void WaitForNoteIdle(DWORD limitMs);

// The note box's text with line breaks as \n, cut to capacity; the note
// emptied.
int ReadNoteText(wchar_t* out, int capacity);
void ClearNote();
