/*
 * Both converters hold back one unit of the capacity for the terminator. PrintLine builds its line
 * in UTF-16 and converts it once, newline included, before writing.
 */
#include "device/text_utf8.h"

#include <cstdarg>
#include <cwchar>

int Utf8ToWide(const char* text, int bytes, wchar_t* out, int capacity) {
  if (capacity < 1) return -1;
  // The API treats a length of 0 as an error, so empty text is answered here as a success.
  if (bytes == 0) {
    out[0] = 0;
    return 0;
  }
  int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, bytes, out, capacity - 1);
  if (units <= 0) {
    out[0] = 0;
    return -1;
  }
  out[units] = 0;
  return units;
}

int WideToUtf8(const wchar_t* text, int units, char* out, int capacity) {
  if (capacity < 1) return -1;
  if (units == 0) {
    out[0] = 0;
    return 0;
  }
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, units, out, capacity - 1, nullptr, nullptr);
  if (bytes <= 0) {
    out[0] = 0;
    return -1;
  }
  out[bytes] = 0;
  return bytes;
}

void PrintLine(const wchar_t* format, ...) {
  wchar_t line[1026];
  va_list args;
  va_start(args, format);
  int units = _vsnwprintf(line, 1024, format, args);
  va_end(args);
  // _vsnwprintf answers overlong text with a negative result after filling the 1024 units.
  if (units < 0 || units > 1024) units = 1024;  // cut, not dropped
  line[units++] = L'\n';
  // A UTF-16 unit needs at most three bytes of UTF-8, so four per unit are enough.
  char bytes[4 * 1026];
  int count = WideToUtf8(line, units, bytes, sizeof(bytes));
  if (count <= 0) return;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(out, bytes, static_cast<DWORD>(count), &written, nullptr);
}
