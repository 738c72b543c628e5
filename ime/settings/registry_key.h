// A scoped handle on one registry key: opened (created when absent) with all
// access at construction, closed at destruction. Every operation returns
// false at once when the key could not be opened.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class CRegistryKey {
 public:
  // root null means HKEY_LOCAL_MACHINE.
  explicit CRegistryKey(const char16_t* subkey, PlatformHandle root = nullptr);
  ~CRegistryKey();
  CRegistryKey(const CRegistryKey&) = delete;
  CRegistryKey& operator=(const CRegistryKey&) = delete;

  bool IsOpen() const { return key != nullptr; }
  // On true *text is a new NUL-terminated string owned by the caller, who
  // releases it with ReleaseString. Whatever the stored type, its data is
  // handed out as text; type, when given, receives that type.
  bool ReadString(const char16_t* name, char16_t** text, uint32_t* type = nullptr);
  bool WriteString(const char16_t* name, const char16_t* text);
  // *value changes only on success; data of at most 4 bytes is read as a
  // little-endian number whatever its stored type.
  bool ReadDword(const char16_t* name, uint32_t* value);
  bool WriteDword(const char16_t* name, uint32_t value);

  static void ReleaseString(char16_t* text);

  PlatformHandle key;
};
