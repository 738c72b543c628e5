// The registry key object: one open key per short sequence of reads or
// writes. Every call is a plain platform call; nothing is cached or logged.
#include "ime/settings/registry_key.h"

#include <new>

CRegistryKey::CRegistryKey(const char16_t* subkey, PlatformHandle root) : key(RegistryOpenKey(root, subkey)) {}

CRegistryKey::~CRegistryKey() {
  if (key != nullptr) RegistryCloseKey(key);
}

bool CRegistryKey::ReadString(const char16_t* name, char16_t** text, uint32_t* type) {
  *text = nullptr;
  if (key == nullptr) return false;
  uint32_t size = 0;
  if (!RegistryQueryValue(key, name, nullptr, nullptr, &size)) return false;
  // The value's whole units (size / 2, rounded down) and one unit more: the
  // stored data need not end in a terminator, and an odd byte count leaves a
  // stray byte, which lands in that extra unit and is overwritten by the
  // terminator. So the buffer always holds the data and its NUL.
  uint32_t units = size / 2;
  char16_t* buffer = new (std::nothrow) char16_t[units + 1];
  if (buffer == nullptr) return false;
  // Asking for the first query's size: a value grown in between fails here
  // rather than filling the extra unit.
  uint32_t got = size;
  if (!RegistryQueryValue(key, name, type, buffer, &got)) {
    delete[] buffer;
    return false;
  }
  buffer[got / 2] = 0;
  *text = buffer;
  return true;
}

bool CRegistryKey::WriteString(const char16_t* name, const char16_t* text) {
  if (key == nullptr) return false;
  uint32_t length = 0;
  while (text[length] != 0) ++length;
  return RegistrySetValue(key, name, kRegSz, text, (length + 1) * 2);
}

bool CRegistryKey::ReadDword(const char16_t* name, uint32_t* value) {
  if (key == nullptr) return false;
  // Whatever the stored type, up to 4 bytes read as a little-endian number;
  // the bytes above shorter data stay zero. Longer data fails the query.
  unsigned char bytes[4] = {0, 0, 0, 0};
  uint32_t size = 4;
  if (!RegistryQueryValue(key, name, nullptr, bytes, &size)) return false;
  *value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return true;
}

bool CRegistryKey::WriteDword(const char16_t* name, uint32_t value) {
  if (key == nullptr) return false;
  unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return RegistrySetValue(key, name, kRegDword, bytes, 4);
}

void CRegistryKey::ReleaseString(char16_t* text) { delete[] text; }
