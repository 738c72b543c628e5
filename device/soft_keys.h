// Names for the input method's tap targets in scripts: soft keys by their
// labels (with a few spelled-out names), and the candidate bar's buttons.
// Points come from the input method's own layout tables.
#pragma once

#include <windows.h>

// The soft key named by its label ("n", ";", "Shift", "Enter") or by one of
// the names space, blank, Backspace, left, right, up, down, Esc, Return (the
// upper half of Enter); -1 when there is none. Labels match exactly, names
// without regard to case.
int FindSoftKey(const wchar_t* name);

// The centre of soft key index in the panel window's client pixels.
POINT SoftKeyCentre(int index, int scale);

// The bar button named mode, help, keyboard, punct (or punctuation) or close:
// its index in the bar's button table, or -1.
int FindBarButton(const wchar_t* name);

// The centre of bar button index in the bar's client pixels.
POINT BarButtonCentre(int index, int scale);
