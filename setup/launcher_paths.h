// The texts that Setup hands to the application manager, built in fixed
// buffers without ever writing past them.
#pragma once

#include <cstddef>

// Replaces the last three characters of the NUL-terminated modulePath (the
// program file's extension) by "ini" and writes that path in double quotes to
// parameter, which holds capacity units. Returns false, with parameter empty
// and modulePath unchanged, when the path has fewer than three characters or
// its quoted form and terminator would not fit capacity.
bool MakeDescriptionParameter(wchar_t* modulePath, wchar_t* parameter, size_t capacity);

// Decides whether a registry read gave a usable program path: a text value
// (REG_SZ or REG_EXPAND_SZ) that is not empty nor only blanks and ends within units units of
// buffer, so that at least one unit is left for the terminator. The caller
// zero-fills buffer before the read, so a value stored without its
// terminator is terminated by the buffer's remaining zeros.
bool IsUsableManagerPath(const wchar_t* buffer, size_t units, unsigned long type);
