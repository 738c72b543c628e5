// Runs a script of the scripted mode against the running device.
#pragma once

#include <windows.h>

// Runs the steps of the UTF-8 file at path in order, handling messages
// between them. Every failed expectation or step is printed. Returns 0 when
// all held, 1 otherwise, 2 when the file cannot be read or has a bad line
// (nothing is run then).
int RunScript(const wchar_t* path, bool trace);
