#include "setup/launcher_paths.h"

#include <windows.h>

#include <cwchar>

bool MakeDescriptionParameter(wchar_t* modulePath, wchar_t* parameter, size_t capacity) {
  if (capacity > 0) parameter[0] = 0;
  size_t len = wcsnlen(modulePath, capacity);
  // Two quotes and the terminator must fit beside the path.
  if (len < 3 || capacity < 3 || len > capacity - 3) return false;
  wmemcpy(modulePath + len - 3, L"ini", 3);
  wsprintfW(parameter, L"\"%s\"", modulePath);
  return true;
}

bool IsUsableManagerPath(const wchar_t* buffer, size_t units, unsigned long type) {
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
  size_t len = wcsnlen(buffer, units);
  if (len == 0 || len >= units) return false;
  for (size_t i = 0; i < len; ++i) {
    if (buffer[i] != L' ' && buffer[i] != L'\t') return true;
  }
  return false;  // only blanks
}
