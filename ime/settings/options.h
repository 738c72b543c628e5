// The process-wide option flags, stored as REG_DWORD values of the same names
// in the settings key. Non-zero means on. All are 0 when the module is
// loaded, but for PartialSelect and Sentence, which are on unless stored as 0.
#pragma once

#include <cstdint>

extern int32_t Option4ChOnly;            // "4ChOnly": association
extern int32_t Option4ChStop;            // "4ChStop": first-candidate frequency adjustment
extern int32_t OptionCurfollow;          // "Curfollow": caret following
extern int32_t OptionDisableDefaultIME;  // "DisableDefaultIME": default IME takeover
extern int32_t OptionPartialSelect;      // "PartialSelect": words of the code's leading syllables
// "Sentence": whole phrases typed as one spelling (longer spellings, the
// apostrophe between syllables, one-letter syllables as parts, the blank
// sending a spelling without candidates as typed, the best sentence first).
// Off, the engine keeps the 15-letter code and partial selection as they were.
extern int32_t OptionSentence;

extern const char16_t kSettingsKey[];    // u"SOFTWARE\\TekaCE"
