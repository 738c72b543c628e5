/*
 * Expands the option table twice, into the load-time values and into the rows that the loops below
 * walk, reaching each flag through a member pointer. The flags live in Options, and a registry
 * value that can be read overrides its flag. Each function opens the settings key for its own run
 * and closes it on return.
 */
#include "ime/settings/options.h"

#include "ime/settings/registry_key.h"

namespace {

const OptionFlags kOptionsAtLoad = {
#define TEKA_OPTION_AT_LOAD(field, value, box, atLoad, onRead) atLoad,
    TEKA_OPTIONS(TEKA_OPTION_AT_LOAD)
#undef TEKA_OPTION_AT_LOAD
};

}  // namespace

OptionFlags Options = kOptionsAtLoad;

const OptionRow kOptionRows[] = {
#define TEKA_OPTION_ROW(field, value, box, atLoad, onRead) {&OptionFlags::field, value, atLoad, onRead},
    TEKA_OPTIONS(TEKA_OPTION_ROW)
#undef TEKA_OPTION_ROW
};
const int kOptionCount = sizeof kOptionRows / sizeof kOptionRows[0];

const char16_t kSettingsKey[] = u"SOFTWARE\\TekaCE";

void ResetOptions() { Options = kOptionsAtLoad; }

void ReadPanelOptions() {
  // Defaults go in before the key is opened, so they stand even when that fails: curfollow, 0 at
  // load, becomes 1 here.
  for (const OptionRow& row : kOptionRows) {
    if (row.onRead != kNotReread) Options.*row.flag = row.onRead;
  }
  CRegistryKey key(kSettingsKey);
  for (const OptionRow& row : kOptionRows) {
    uint32_t value = 0;
    if (row.onRead != kNotReread && key.ReadDword(row.value, &value)) Options.*row.flag = int32_t(value);
  }
}

void ReadStoredOptions() {
  CRegistryKey key(kSettingsKey);
  for (const OptionRow& row : kOptionRows) {
    uint32_t value = 0;
    if (key.ReadDword(row.value, &value)) Options.*row.flag = int32_t(value);
  }
}

namespace {

bool SameName(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  // Equal only when both strings ended together; for the prefix "4Ch" against "4ChOnly" this
  // compares 0 with 'O'.
  return *a == *b;
}

}  // namespace

bool SetStoredOption(const char16_t* value, uint32_t on) {
  for (const OptionRow& row : kOptionRows) {
    if (!SameName(row.value, value)) continue;
    Options.*row.flag = int32_t(on);
    return CRegistryKey(kSettingsKey).WriteDword(row.value, on);
  }
  return false;
}

void StoreOptions() {
  CRegistryKey key(kSettingsKey);
  for (const OptionRow& row : kOptionRows) key.WriteDword(row.value, static_cast<uint32_t>(Options.*row.flag));
}
