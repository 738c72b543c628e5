// The process-wide option flags in one settings record, Options, stored as
// REG_DWORD values of the same names in the settings key. Non-zero means on.
// Module-level, one per loaded library; the threads that read and write it
// rely on single 32-bit stores only (no lock).
//
// Every option is one row of TEKA_OPTIONS, so adding an option is one line
// here (and its check box in the options dialog's resources):
//   field         the record's member
//   value         the REG_DWORD value's name in the settings key
//   box           the options dialog's check box (a name of ime/resources/resource_ids.h;
//                 only the dialog expands it)
//   atLoad        the flag's value when the library is loaded
//   onRead        its default when the panel window or the engine reads the
//                 options (ReadPanelOptions); kNotReread: they leave it alone
// The rows are in the order in which every reader reads and the dialog ticks
// and stores them.
//
// "Sentence" types whole phrases as one spelling (longer spellings, the
// apostrophe between syllables, one-letter syllables as parts, the blank
// sending a spelling without candidates as typed, the best sentence first).
// Off, the engine keeps the 15-letter code and partial selection as they were.
#pragma once

#include <cstdint>

const int32_t kNotReread = -1;

#define TEKA_OPTIONS(OPTION)                                                                        \
  OPTION(fourChOnly, u"4ChOnly", IDC_OPTION_4CHONLY, 0, 0)                     /* association */     \
  OPTION(fourChStop, u"4ChStop", IDC_OPTION_4CHSTOP, 0, 0)                     /* first-candidate frequency adjustment */ \
  OPTION(disableDefaultIme, u"DisableDefaultIME", IDC_OPTION_DISABLE_DEFAULT_IME, 0, kNotReread) /* default IME takeover */ \
  OPTION(curfollow, u"Curfollow", IDC_OPTION_CURFOLLOW, 0, 1)                  /* caret following */ \
  OPTION(partialSelect, u"PartialSelect", IDC_OPTION_PARTIAL_SELECT, 1, 1)     /* words of the code's leading syllables */ \
  OPTION(sentence, u"Sentence", IDC_OPTION_SENTENCE, 1, 1)                     /* whole phrases as one spelling */

struct OptionFlags {
#define TEKA_OPTION_FIELD(field, value, box, atLoad, onRead) int32_t field;
  TEKA_OPTIONS(TEKA_OPTION_FIELD)
#undef TEKA_OPTION_FIELD
};

extern OptionFlags Options;

// One option as the readers and the dialog walk them.
struct OptionRow {
  int32_t OptionFlags::*flag;
  const char16_t* value;
  int32_t atLoad;
  int32_t onRead;
};
extern const OptionRow kOptionRows[];
extern const int kOptionCount;

extern const char16_t kSettingsKey[];  // u"SOFTWARE\\TekaCE"

// Puts every flag back to its value at load. The library's unload calls it,
// and so do the tests.
void ResetOptions();
// What the panel window's creation and the engine's re-read do: each flag
// read there takes its default, then the stored value where one can be read.
void ReadPanelOptions();
// What the options dialog does when it opens: each stored value that can be
// read replaces its flag; a missing one leaves the flag as it is.
void ReadStoredOptions();
// The options dialog's OK: every flag stored, in the rows' order.
void StoreOptions();
// One option as a user sets it in the dialog: its flag becomes value and the
// value is stored under its name (value names a row of TEKA_OPTIONS), so the
// engine's later re-reads keep it. For the tools that stand in for a user.
// False for a name that is no option (nothing changes) or when the value
// could not be stored (the flag is set all the same, as at the dialog's OK).
bool SetStoredOption(const char16_t* value, uint32_t on);
