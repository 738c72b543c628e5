// The stand-in coredll.dll's RegDeleteKeyW: the device deletes the named key
// with everything below it, where the desktop refuses a key that has
// subkeys.
#include <windows.h>

extern "C" LONG WINAPI StandInRegDeleteKeyW(HKEY parent, LPCWSTR name) {
  // No name deletes nothing below parent: the desktop's answer holds.
  if (name == nullptr || *name == 0) return RegDeleteKeyW(parent, name);
  return RegDeleteTreeW(parent, name);
}
