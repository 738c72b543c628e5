// Registry of the device build: the platform's own registry calls.
#include <windows.h>

#include "platform/platform.h"

namespace {

// Both types are 16-bit units on Windows, so the text is passed in place; the result lives only as
// long as s does.
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

}  // namespace

// Opens the subkey or creates it if absent, so null means a failure and not a missing key. A null
// root stands for HKEY_LOCAL_MACHINE. The caller owns the handle and gives it back through
// RegistryCloseKey.
PlatformHandle RegistryOpenKey(PlatformHandle root, const char16_t* subkey) {
  HKEY parent = root != nullptr ? static_cast<HKEY>(root) : HKEY_LOCAL_MACHINE;
  HKEY key = nullptr;
  DWORD disposition = 0;  // created or opened: the same to every caller
  wchar_t noClass[] = L"";
  LONG r = RegCreateKeyExW(parent, W(subkey), 0, noClass, 0, KEY_ALL_ACCESS, nullptr, &key, &disposition);
  return r == ERROR_SUCCESS ? static_cast<PlatformHandle>(key) : nullptr;
}

// On entry size is data's capacity in bytes, on return the value's size. A null data asks for the
// size alone and still counts as success.
bool RegistryQueryValue(PlatformHandle key, const char16_t* name, uint32_t* type, void* data, uint32_t* size) {
  if (key == nullptr || size == nullptr) return false;
  DWORD t = 0;
  DWORD s = *size;
  LONG r = RegQueryValueExW(static_cast<HKEY>(key), W(name), nullptr, &t, static_cast<BYTE*>(data), &s);
  // Also on ERROR_MORE_DATA the platform reports the size needed.
  if (r == ERROR_SUCCESS || r == ERROR_MORE_DATA) *size = s;
  if (r == ERROR_SUCCESS && type != nullptr) *type = t;
  return r == ERROR_SUCCESS;
}

bool RegistrySetValue(PlatformHandle key, const char16_t* name, uint32_t type, const void* data, uint32_t size) {
  if (key == nullptr) return false;
  return RegSetValueExW(static_cast<HKEY>(key), W(name), 0, type, static_cast<const BYTE*>(data), size) ==
         ERROR_SUCCESS;
}

void RegistryCloseKey(PlatformHandle key) {
  if (key != nullptr) RegCloseKey(static_cast<HKEY>(key));
}
