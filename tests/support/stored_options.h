// The options as a user leaves them, for tests in both builds: the options
// dialog's OK stores each flag as a REG_DWORD value of the settings key, and
// every reader takes the flags from there (the dialog's opening, the panel
// window's creation, the engine's re-read at four letters). Tests arrange
// the flags through these steps instead of writing the settings record.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ime/settings/options.h"
#include "platform/platform.h"
#include "tests/support/registry_helpers.h"

using OptionValues = std::vector<std::pair<const char16_t*, uint32_t>>;

inline std::string OptionDwordBytes(uint32_t value) {
  const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
  return std::string(bytes, 4);
}

// Stores the option's value in the settings key as the dialog's OK does;
// false when it could not be stored.
inline bool StoreOption(const char16_t* name, uint32_t value) {
  return PresetRegistryValue(kSettingsKey, name, kRegDword, OptionDwordBytes(value));
}

// Stores the values, then reads the stored options as the dialog's opening
// does (ReadStoredOptions): their flags take them, the other flags take
// what is stored for them or keep their values, and every later reader finds
// the values too. False when a value could not be stored.
inline bool UseOptions(const OptionValues& values) {
  for (const auto& v : values) {
    if (!StoreOption(v.first, v.second)) return false;
  }
  ReadStoredOptions();
  return true;
}

// The process holds these values while the settings key holds none of them:
// read as the dialog's opening reads them, then taken out of the key again
// (the key keeps the values it held for the other options and loses anything
// else). For cases in which a reader must replace a flag, or leave it, when
// its value is missing. False when a value could not be stored.
inline bool UseOptionsUnstored(const OptionValues& values) {
  std::vector<std::pair<const char16_t*, std::string>> kept;
  for (int i = 0; i < kOptionCount; ++i) {
    bool arranged = false;
    for (const auto& v : values) arranged = arranged || std::u16string(v.first) == kOptionRows[i].value;
    std::string bytes;
    uint32_t type = 0;
    if (!arranged && ReadRegistryValue(kSettingsKey, kOptionRows[i].value, &type, &bytes) && type == kRegDword) {
      kept.push_back({kOptionRows[i].value, bytes});
    }
  }
  if (!UseOptions(values) || !DeleteRegistryTree(kSettingsKey)) return false;
  for (const auto& k : kept) {
    if (!PresetRegistryValue(kSettingsKey, k.first, kRegDword, k.second)) return false;
  }
  return true;
}
