// The default IME takeover at attach, as a table of registry states before
// and after: driven by a direct call in the settings tests and by loading
// TekaCE.dll in the host tests. A null text means the value is absent.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "ime/settings/default_ime.h"
#include "ime/settings/options.h"
#include "platform/platform.h"
#include "tests/support/registry_helpers.h"

struct TakeoverCase {
  const char* name;
  const char16_t* imeFile;     // the layout key's "Ime File" before (null: no layout key)
  const char16_t* saved;       // "Original IME File" before
  bool optionStored;           // "DisableDefaultIME" stored as a REG_DWORD
  uint32_t option;             //   with this value
  const char16_t* savedAfter;  // "Original IME File" after
  const char16_t* imeFileAfter;
  int32_t flagAfter;           // DisableDefaultIME in the process after
};

inline void PrintTo(const TakeoverCase& c, std::ostream* os) { *os << c.name; }

const TakeoverCase kTakeoverCases[] = {
    {"FirstAttach", u"msime.dll", nullptr, false, 0, u"msime.dll", u"_myime.dll", 1},
    {"LayoutKeyAbsent", nullptr, nullptr, false, 0, nullptr, u"_myime.dll", 1},
    {"SavedNamePresentIsKept", u"someone_else.dll", u"msime.dll", false, 0, u"msime.dll", u"_myime.dll", 1},
    {"SavedNameEmptyIsSavedAgain", u"pyime.dll", u"", false, 0, u"pyime.dll", u"_myime.dll", 1},
    {"EmptyLayoutNameIsSaved", u"", nullptr, false, 0, u"", u"_myime.dll", 1},
    // The placeholder is never saved as the platform's name.
    {"SavedNameLostPlaceholderNotSaved", u"_myime.dll", nullptr, false, 0, nullptr, u"_myime.dll", 1},
    {"SavedNameEmptyPlaceholderNotSaved", u"_MyIme.DLL", u"", false, 0, u"", u"_myime.dll", 1},
    {"OptionStoredZeroLeavesLayout", u"msime.dll", nullptr, true, 0, u"msime.dll", u"msime.dll", 0},
    {"OptionStoredZeroDoesNotRestore", u"_myime.dll", u"msime.dll", true, 0, u"msime.dll", u"_myime.dll", 0},
    {"OptionStoredZeroLayoutKeyAbsent", nullptr, nullptr, true, 0, nullptr, nullptr, 0},
    {"OptionStoredOne", u"msime.dll", u"msime.dll", true, 1, u"msime.dll", u"_myime.dll", 1},
    {"OptionStoredOtherNonZero", u"msime.dll", nullptr, true, 7, u"msime.dll", u"_myime.dll", 7},
};

inline std::string Utf16ZBytes(const char16_t* text) { return Utf16Bytes(text) + std::string(2, '\0'); }

// Removes both keys and stores the case's state before.
inline bool PresetTakeoverCase(const TakeoverCase& c) {
  if (!DeleteRegistryTree(kSettingsKey) || !DeleteRegistryTree(kLayoutKey)) return false;
  bool ok = true;
  if (c.imeFile != nullptr) {
    ok = ok && PresetRegistryValue(kLayoutKey, u"Ime File", kRegSz, Utf16ZBytes(c.imeFile));
  }
  if (c.saved != nullptr) {
    ok = ok && PresetRegistryValue(kSettingsKey, u"Original IME File", kRegSz, Utf16ZBytes(c.saved));
  }
  if (c.optionStored) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = char((c.option >> (8 * i)) & 0xFF);
    ok = ok && PresetRegistryValue(kSettingsKey, u"DisableDefaultIME", kRegDword, bytes);
  }
  return ok;
}

// A REG_SZ value's text, or "<absent>" (or "<type N>") for readable failures.
inline std::u16string StoredText(const char16_t* key, const char16_t* name) {
  uint32_t type = 0;
  std::string bytes;
  if (!ReadRegistryValue(key, name, &type, &bytes)) return u"<absent>";
  if (type != kRegSz) return u"<type " + std::u16string(1, char16_t(u'0' + type)) + u">";
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
  }
  return text;
}

inline std::u16string Expected(const char16_t* text) { return text != nullptr ? std::u16string(text) + u'\0' : u"<absent>"; }
