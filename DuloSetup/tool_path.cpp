/*
 * Finds the terminator within capacity, then checks the room left before copying, so a refusal
 * changes nothing.
 */
#include "DuloSetup/tool_path.h"

#include <cwchar>

bool AppendToolSuffix(wchar_t* path, size_t capacity, const wchar_t* suffix) {
  size_t used = 0;
  while (used < capacity && path[used] != 0) ++used;
  size_t extra = wcslen(suffix);
  if (used >= capacity || extra >= capacity - used) return false;
  wmemcpy(path + used, suffix, extra + 1);
  return true;
}
