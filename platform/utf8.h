// UTF-16 to UTF-8, for host file names and console output.
#pragma once

#include <string>

// Converts a NUL-terminated UTF-16 text; a lone surrogate is encoded as it is.
std::string Utf16ToUtf8(const char16_t* text);
