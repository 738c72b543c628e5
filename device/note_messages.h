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

// Sent by the device to the note window when the input panel changed the
// part of the screen left to the application: the application moves its
// window there itself, as an application on the device does. Another
// process's window is never moved from the shell: Wine takes the caller's
// coordinates at the DPI it believes the window has, which for another
// process's window is 96 even where both processes work at 192, so a move
// from the shell lands at half the size on a VGA screen.
// The place travels as (left, top) in wParam and (width, height) in
// lParam, 16 bits each, screen pixels.
const UINT WM_NOTE_PLACE = WM_APP + 11;

inline WPARAM NotePlaceOrigin(const RECT& r) {
  return MAKEWPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top));
}
inline LPARAM NotePlaceSize(const RECT& r) {
  return MAKELPARAM(static_cast<WORD>(r.right - r.left), static_cast<WORD>(r.bottom - r.top));
}
// The place a WM_NOTE_PLACE carries.
inline RECT NotePlaceRect(WPARAM origin, LPARAM size) {
  const int left = static_cast<short>(LOWORD(origin)), top = static_cast<short>(HIWORD(origin));
  RECT r = {left, top, left + static_cast<int>(LOWORD(size)), top + static_cast<int>(HIWORD(size))};
  return r;
}
