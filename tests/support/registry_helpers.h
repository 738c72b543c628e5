// Registry helpers for tests, the same in both builds: natively they work on
// the in-memory registry, under Wine on the run's own registry. Keys are
// paths under HKEY_LOCAL_MACHINE such as u"SOFTWARE\\TekaCE". Under Wine one
// test program shares one registry for all its cases, so a test removes the
// keys it uses in its SetUp.
#pragma once

#include <cstdint>
#include <string>

// Removes the key with all its subkeys and values; true when it is gone.
bool DeleteRegistryTree(const char16_t* key);
// Stores a value of any type with exactly these bytes, creating the key.
bool PresetRegistryValue(const char16_t* key, const char16_t* name, uint32_t type, const std::string& bytes);
// The stored type and bytes; false when the key or the value is absent.
bool ReadRegistryValue(const char16_t* key, const char16_t* name, uint32_t* type, std::string* bytes);
bool RegistryKeyExists(const char16_t* key);
// The bytes of UTF-16 text as the registry stores it (little-endian).
std::string Utf16Bytes(const std::u16string& text);
