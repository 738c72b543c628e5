/*
 * Implements the tests' registry helpers with the Win32 calls under HKEY_LOCAL_MACHINE. Helpers
 * that open a key close it again before they return, and API errors come back as false.
 */
#include <windows.h>

#include "tests/support/registry_helpers.h"

namespace {

// wchar_t is 16 bits wide on Windows, so the cast changes the type and not the text.
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

}  // namespace

bool DeleteRegistryTree(const char16_t* key) {
  // RegDeleteKeyW refuses a key with subkeys; RegDeleteTreeW removes the
  // whole subtree, the key included.
  LONG r = RegDeleteTreeW(HKEY_LOCAL_MACHINE, W(key));
  // An absent key is no error, so a test can clear keys that were never made.
  if (r != ERROR_SUCCESS && r != ERROR_FILE_NOT_FOUND) return false;
  return !RegistryKeyExists(key);
}

bool PresetRegistryValue(const char16_t* key, const char16_t* name, uint32_t type, const std::string& bytes) {
  HKEY k = nullptr;
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, W(key), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // Exactly these bytes are stored: the call adds no terminator, so text that needs one must bring
  // it along.
  LONG r = RegSetValueExW(k, W(name), 0, type, reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()));
  RegCloseKey(k);
  return r == ERROR_SUCCESS;
}

bool ReadRegistryValue(const char16_t* key, const char16_t* name, uint32_t* type, std::string* bytes) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(key), 0, KEY_QUERY_VALUE, &k) != ERROR_SUCCESS) return false;
  DWORD t = 0, size = 0;
  // Without a buffer the call reports only type and size. A value of zero bytes skips the second
  // read and still succeeds with an empty string.
  LONG r = RegQueryValueExW(k, W(name), nullptr, &t, nullptr, &size);
  std::string data(size, '\0');
  if (r == ERROR_SUCCESS && size > 0) {
    r = RegQueryValueExW(k, W(name), nullptr, &t, reinterpret_cast<BYTE*>(&data[0]), &size);
    data.resize(size);
  }
  RegCloseKey(k);
  if (r != ERROR_SUCCESS) return false;
  // The outputs are written only on success, and either may be null when the caller does not need
  // it.
  if (type != nullptr) *type = t;
  if (bytes != nullptr) *bytes = data;
  return true;
}

bool RegistryKeyExists(const char16_t* key) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, W(key), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// Windows keeps UTF-16 little-endian in memory, so the units are copied as they are, without a
// terminator.
std::string Utf16Bytes(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}
