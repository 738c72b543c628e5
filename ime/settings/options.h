// The process-wide option flags, stored as REG_DWORD values of the same names
// in the settings key. Non-zero means on. All are 0 when the module is
// loaded, but for PartialSelect, which is on unless stored as 0.
#pragma once

#include <cstdint>

extern int32_t Option4ChOnly;            // "4ChOnly": association
extern int32_t Option4ChStop;            // "4ChStop": first-candidate frequency adjustment
extern int32_t OptionCurfollow;          // "Curfollow": caret following
extern int32_t OptionDisableDefaultIME;  // "DisableDefaultIME": default IME takeover
extern int32_t OptionPartialSelect;      // "PartialSelect": words of the code's leading syllables

extern const char16_t kSettingsKey[];    // u"SOFTWARE\\TekaCE"
