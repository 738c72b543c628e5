/*
 * Maps the tests' registry helpers onto the in-memory registry.
 */
#include "platform/posix/fake_registry.h"
#include "tests/support/registry_helpers.h"

bool DeleteRegistryTree(const char16_t* key) {
  FakeRegistryDeleteTree(key);
  // Success is judged by looking for the key afterwards, so a key that was never there also counts
  // as removed.
  return !FakeRegistryKeyExists(key);
}

bool PresetRegistryValue(const char16_t* key, const char16_t* name, uint32_t type, const std::string& bytes) {
  FakeRegistryPreset(key, name, type, bytes);
  return true;
}

bool ReadRegistryValue(const char16_t* key, const char16_t* name, uint32_t* type, std::string* bytes) {
  return FakeRegistryRead(key, name, type, bytes);
}

bool RegistryKeyExists(const char16_t* key) { return FakeRegistryKeyExists(key); }

std::string Utf16Bytes(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    // Low byte first, whatever the machine's own order: u'A' (0x41) gives the bytes 41 00.
    out += char(c & 0xFF);
    out += char(c >> 8);
  }
  return out;
}
