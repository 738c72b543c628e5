// UTF-8 at the edges of the device program (script files, standard output,
// the help page) and UTF-16 inside.
#pragma once

#include <windows.h>

// Converts bytes of UTF-8 into out, terminated; returns the units written
// (without the terminator), or -1 when out is too small or the text is not
// UTF-8.
int Utf8ToWide(const char* text, int bytes, wchar_t* out, int capacity);
// The reverse; returns the bytes written (without the terminator), or -1.
int WideToUtf8(const wchar_t* text, int units, char* out, int capacity);

// Writes one line (a newline is added) as UTF-8 to standard output. The text
// is formatted like swprintf and cut at 1024 units.
void PrintLine(const wchar_t* format, ...);
