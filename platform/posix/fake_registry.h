// The native build's registry: a store in memory that behaves like the
// device's for the calls the engine makes (keys and value names compared
// without regard to case, values typed with raw bytes, a size query with a
// null buffer, a read into a too small buffer failing). Everything lies under
// HKEY_LOCAL_MACHINE; key paths here are relative to it, "SOFTWARE\TekaCE".
// These hooks let tests preset and inspect it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Removes every key and value, closes every handle and clears FailNextOpens.
void FakeRegistryReset();
// Stores a value, creating the key (and its parents) when absent.
void FakeRegistryPreset(const std::u16string& key, const std::u16string& name, uint32_t type,
                        const std::string& bytes);
// The value's type and bytes; false when the key or the value is absent.
bool FakeRegistryRead(const std::u16string& key, const std::u16string& name, uint32_t* type,
                      std::string* bytes);
bool FakeRegistryKeyExists(const std::u16string& key);
// Every key's path as it was first written, parents before children.
std::vector<std::u16string> FakeRegistryKeys();
// Removes a key with all its subkeys and values. Handles still open on them
// fail from then on, as on the device. False when the key was absent.
bool FakeRegistryDeleteTree(const std::u16string& key);
// Makes the next count calls of RegistryOpenKey fail (no registry space).
void FakeRegistryFailNextOpens(int count);
