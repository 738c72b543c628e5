// libFuzzer target for the readers of outside data other than the engine's
// own files: the dictionary compiler's three word-list readers, the
// dictionary check that `dictc check` runs, the compiler over what the
// readers accepted, and the settings reads over the in-memory registry.
//
//   byte 0   what to read (its value modulo 6):
//     0  the word list (complete.json)          — the rest is the file
//     1  the reading table (dict1.mjs)           — the rest is the file
//     2  the reading weights (*.dict.yaml)       — the rest is the file
//     3  the dictionary check                    — table, prefix index and
//        association index, split at the byte 0xFF
//     4  the three word lists, split at 0xFF; what they accept is compiled,
//        and the compiled dictionary must pass the check
//     5  registry values (see below), then the engine's option read, the
//        default IME takeover at attach and the option applied at OK
//
// The readers may refuse a file only with SourceError, whose message names
// the file and the line; any other exception ends the run (a finding).
//
// Registry values: records of key byte (even: the settings key, odd: the
// layout key), name byte (modulo the names below), type byte, length byte
// and that many data bytes.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ime/engine/composition.h"
#include "ime/settings/default_ime.h"
#include "ime/settings/options.h"
#include "ime/settings/registry_key.h"
#include "platform/posix/fake_registry.h"
#include "tools/dict/dict_build.h"
#include "tools/dict/dict_check.h"
#include "tools/dict/dict_sources.h"

namespace {

const unsigned char kSeparator = 0xFF;
const char16_t kLayout[] = u"System\\CurrentControlSet\\Control\\Layouts\\e0010804";
const char16_t* const kNames[] = {u"4ChOnly", u"4ChStop", u"Curfollow", u"DisableDefaultIME",
                                  u"Original IME File", u"Ime File", u""};
const size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

std::string FilePath;

void Check(bool condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "readers_fuzz: broken invariant: %s\n", what);
    abort();
  }
}

void WriteInput(const std::string& bytes) {
  std::ofstream out(FilePath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<std::string> Split(const uint8_t* data, size_t size, size_t parts) {
  std::vector<std::string> out(parts);
  size_t part = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == kSeparator && part + 1 < parts) {
      ++part;
    } else {
      out[part] += char(data[i]);
    }
  }
  return out;
}

// A refusal must say where: "path:line: ...".
void CheckRefusal(const dict::SourceError& e) {
  std::string what = e.what();
  bool named = what.compare(0, FilePath.size() + 1, FilePath + ":") == 0 && what.size() > FilePath.size() + 1 &&
               what[FilePath.size() + 1] >= '1' && what[FilePath.size() + 1] <= '9';
  if (!named) fprintf(stderr, "readers_fuzz: %s\n", what.c_str());
  Check(named, "a refusal that does not name the file and line");
}

bool IsCode(const std::string& s) { return !s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos; }

void ReadWords(const std::string& file) {
  WriteInput(file);
  try {
    for (const dict::SourceWord& w : dict::ReadWordList(FilePath)) {
      Check(!w.text.empty() && !w.syllables.empty(), "a word without text or reading");
      for (const std::string& s : w.syllables) Check(IsCode(s), "a syllable that is not plain letters");
      Check(std::isfinite(w.count) && w.count >= 0, "a count that is not a finite number");
    }
  } catch (const dict::SourceError& e) {
    CheckRefusal(e);
  }
}

void ReadReadings(const std::string& file) {
  WriteInput(file);
  try {
    for (const auto& c : dict::ReadCharReadings(FilePath)) {
      for (const std::string& r : c.second) Check(IsCode(r), "a reading that is not plain letters");
    }
  } catch (const dict::SourceError& e) {
    CheckRefusal(e);
  }
}

void ReadWeights(const std::string& file) {
  WriteInput(file);
  try {
    for (const auto& c : dict::ReadReadingWeights(FilePath)) {
      for (const auto& r : c.second) {
        Check(IsCode(r.first), "a weighted reading that is not plain letters");
        Check(std::isfinite(r.second) && r.second >= 0, "a weight that is not a finite number");
      }
    }
  } catch (const dict::SourceError& e) {
    CheckRefusal(e);
  }
}

void CheckFiles(const std::vector<std::string>& parts) {
  dict::CheckResult result = dict::CheckDictionary(parts[0], parts[1], parts[2]);
  Check(result.ok || !result.message.empty(), "a broken rule without a message");
}

void CompileSources(const std::vector<std::string>& parts) {
  dict::SourceSet sources;
  try {
    WriteInput(parts[0]);
    sources.words = dict::ReadWordList(FilePath);
    WriteInput(parts[1]);
    sources.readings = dict::ReadCharReadings(FilePath);
    WriteInput(parts[2]);
    sources.weights = dict::ReadReadingWeights(FilePath);
  } catch (const dict::SourceError& e) {
    CheckRefusal(e);
    return;
  }
  dict::BuildOptions options;
  options.layout = parts[0].size() % 2 == 0 ? dict::Layout::kFrequencyTrie : dict::Layout::kAlphabetical;
  options.abbreviations = parts[1].size() % 2 == 0;
  dict::BuildResult built = dict::BuildDictionary(sources, options);
  // Sources with no usable entry give an empty table, which the check (and
  // dictc build after it) refuses.
  if (built.table.empty()) return;
  dict::CheckResult check = dict::CheckDictionary(built.table, built.prefixIndex, built.assocIndex);
  if (!check.ok) fprintf(stderr, "readers_fuzz: %s\n", check.message.c_str());
  Check(check.ok, "the compiler wrote a dictionary that breaks a rule");
}

std::u16string ReadSz(const std::u16string& key, const std::u16string& name, bool* isSz) {
  uint32_t type = 0;
  std::string bytes;
  *isSz = false;
  if (!FakeRegistryRead(key, name, &type, &bytes)) return std::u16string();
  *isSz = type == kRegSz;
  std::u16string text;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char16_t c = char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
    if (c == 0) break;
    text += c;
  }
  return text;
}

void ReadSettings(const uint8_t* data, size_t size) {
  FakeRegistryReset();
  size_t i = 0;
  while (i + 4 <= size) {
    const char16_t* key = (data[i] & 1) != 0 ? kLayout : kSettingsKey;
    const char16_t* name = kNames[data[i + 1] % kNameCount];
    uint32_t type = data[i + 2];
    size_t length = data[i + 3];
    i += 4;
    if (length > size - i) length = size - i;
    FakeRegistryPreset(key, name, type, std::string(reinterpret_cast<const char*>(data + i), length));
    i += length;
  }

  ReadEngineOptions();
  {
    CRegistryKey settings(kSettingsKey);
    for (const char16_t* name : kNames) {
      char16_t* text = nullptr;
      if (settings.ReadString(name, &text)) {
        Check(text != nullptr, "a string read that hands out nothing");
        CRegistryKey::ReleaseString(text);
      }
      uint32_t value = 0;
      settings.ReadDword(name, &value);
    }
  }

  TakeOverDefaultIme();
  bool savedSz = false;
  std::u16string saved = ReadSz(kSettingsKey, u"Original IME File", &savedSz);
  bool imeSz = false;
  std::u16string ime = ReadSz(kLayout, u"Ime File", &imeSz);
  if (Options.disableDefaultIme != 0) Check(imeSz && ime == u"_myime.dll", "the takeover left the platform's IME in use");

  // Switching the option off restores the saved name, and only a saved REG_SZ
  // that is not empty.
  SetStoredOption(u"DisableDefaultIME", 0);  // the dialog's OK with the box unticked
  uint32_t imeTypeBefore = 0;
  std::string imeBefore;
  bool hadIme = FakeRegistryRead(kLayout, u"Ime File", &imeTypeBefore, &imeBefore);
  ApplyDefaultImeOption();
  uint32_t imeTypeAfter = 0;
  std::string imeAfter;
  bool hasIme = FakeRegistryRead(kLayout, u"Ime File", &imeTypeAfter, &imeAfter);
  if (savedSz && !saved.empty()) {
    Check(ReadSz(kLayout, u"Ime File", &imeSz) == saved && imeSz, "the saved name was not restored");
  } else {
    Check(hadIme == hasIme && imeTypeBefore == imeTypeAfter && imeBefore == imeAfter,
          "the layout's IME changed without a usable saved name");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  FilePath = std::string(base) + "/teka-readers-fuzz-" + std::to_string(getpid());
  atexit([] { unlink(FilePath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  const std::string file(reinterpret_cast<const char*>(rest), restSize);
  switch (data[0] % 6) {
    case 0: ReadWords(file); break;
    case 1: ReadReadings(file); break;
    case 2: ReadWeights(file); break;
    case 3: CheckFiles(Split(rest, restSize, 3)); break;
    case 4: CompileSources(Split(rest, restSize, 3)); break;
    default: ReadSettings(rest, restSize); break;
  }
  return 0;
}
