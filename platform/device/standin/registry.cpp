// The stand-in coredll.dll's registry functions where the device differs
// from the desktop: it ignores access rights (a key opened or created with
// any access, 0 included, can be read and written), and RegDeleteKeyW
// deletes the named key with everything below it, where the desktop refuses
// a key that has subkeys.
#include <windows.h>

namespace {

// Every right the desktop can grant; the asked-for ones when it grants not all.
const REGSAM kAllAccess = KEY_ALL_ACCESS;

}  // namespace

extern "C" {

LONG WINAPI StandInRegOpenKeyExW(HKEY parent, LPCWSTR name, DWORD options, REGSAM access, PHKEY key) {
  const LONG all = RegOpenKeyExW(parent, name, options, kAllAccess, key);
  if (all != ERROR_ACCESS_DENIED) return all;
  return RegOpenKeyExW(parent, name, options, access, key);
}

LONG WINAPI StandInRegCreateKeyExW(HKEY parent, LPCWSTR name, DWORD reserved, LPWSTR keyClass, DWORD options,
                                   REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition) {
  const LONG all = RegCreateKeyExW(parent, name, reserved, keyClass, options, kAllAccess, security, key, disposition);
  if (all != ERROR_ACCESS_DENIED) return all;
  return RegCreateKeyExW(parent, name, reserved, keyClass, options, access, security, key, disposition);
}

LONG WINAPI StandInRegDeleteKeyW(HKEY parent, LPCWSTR name) {
  // No name deletes nothing below parent: the desktop's answer holds.
  if (name == nullptr || *name == 0) return RegDeleteKeyW(parent, name);
  return RegDeleteTreeW(parent, name);
}

}  // extern "C"
