// Building the path of a tool installed under the Program Files folder.
#pragma once

#include <cstddef>

// Appends suffix to the NUL-terminated folder path in path, whose buffer holds
// capacity units. Returns false, leaving path as it was, when the result and
// its terminator would not fit (or path is not terminated within capacity).
bool AppendToolSuffix(wchar_t* path, size_t capacity, const wchar_t* suffix);
