/*
 * Path and list handling on caller-supplied buffers, with no allocation and no system state.
 * Lengths are taken with bounded searches and checked before the copy, and the functions with an
 * out buffer empty it first, so a refusal leaves an empty string there. A stored program path goes
 * through IsUsableManagerPath, then UnquoteManagerPath, then the first check again, because
 * unquoting can leave nothing.
 */
#include "setup/launcher_paths.h"

#include <windows.h>

#include <cwchar>

bool MakeDescriptionParameter(wchar_t* modulePath, wchar_t* parameter, size_t capacity) {
  if (capacity > 0) parameter[0] = 0;
  // An unterminated path measures capacity and fails the test below. With capacity 260 the longest
  // path taken is 257 characters: 257 + 2 quotes + 1 terminator.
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

bool UnquoteManagerPath(wchar_t* path, size_t units) {
  size_t len = wcsnlen(path, units);
  if (len == 0 || path[0] != L'"') return true;
  // For "C:\a.exe" in quotes, close ends at 9; the 8 units between the quotes move to the front
  // and the terminator goes to index 8.
  size_t close = 1;
  while (close < len && path[close] != L'"') ++close;
  bool ok = close < len;
  for (size_t i = close + 1; ok && i < len; ++i) ok = path[i] == L' ' || path[i] == L'\t';
  if (!ok) {
    path[0] = 0;
    return false;
  }
  wmemmove(path, path + 1, close - 1);
  path[close - 1] = 0;
  return true;
}

bool FileBesideModule(const wchar_t* modulePath, const wchar_t* file, wchar_t* out, size_t capacity) {
  if (capacity == 0) return false;
  out[0] = 0;
  size_t len = wcsnlen(modulePath, capacity);
  // slash becomes the folder's length with its backslash: 9 for C:\Setup\Setup.exe.
  size_t slash = len;
  while (slash > 0 && modulePath[slash - 1] != L'\\') --slash;
  if (slash == 0) return false;
  size_t name = wcslen(file);
  if (slash + name >= capacity) return false;
  wmemcpy(out, modulePath, slash);
  wmemcpy(out + slash, file, name + 1);
  return true;
}

bool NextListItem(const wchar_t* list, size_t* at, wchar_t* out, size_t capacity) {
  if (capacity == 0) return false;
  out[0] = 0;
  for (;;) {
    size_t begin = *at;
    while (list[begin] == L' ' || list[begin] == L'\t') ++begin;
    if (list[begin] == 0) {
      *at = begin;
      return false;
    }
    size_t end = begin;
    while (list[end] != 0 && list[end] != L',') ++end;
    *at = list[end] == L',' ? end + 1 : end;
    size_t last = end;
    while (last > begin && (list[last - 1] == L' ' || list[last - 1] == L'\t')) --last;
    // *at is already past this item's comma, so the loop advances: "a, ,b" gives a, then b.
    if (last == begin) continue;  // an empty item
    size_t units = last - begin;
    if (units > capacity - 1) units = capacity - 1;
    wmemcpy(out, list + begin, units);
    out[units] = 0;
    return true;
  }
}
