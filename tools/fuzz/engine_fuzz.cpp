// libFuzzer target for the input engine. One input is one device session:
//
//   byte 0          flags (see below)
//   then, split at the byte 0xFF:
//     code table, prefix index, association index, frequency file, keys
//   (the keys are everything after the fourth 0xFF, further 0xFF included)
//
// The four files go to a device root of this process's own; the engine
// module is loaded, the SIP window's opening is played (converter, fake bar,
// table opened, code emptied, options read, with 4ChStop and 4ChOnly on), and
// every key goes through EngineHandleKey, each commit through
// EngineAfterCommit, as the key dispatch does. The module is unloaded at the
// end, which writes the frequency file back. After every key the candidate
// line and the engine's buffers are checked for what must always hold.
//
// Flags: bit 0 — make the prefix index from the table instead; bit 1 — make
// the association index from the table instead; bit 2 — no converter (no SIP
// window's converter); bit 3 — the frequency file is its part repeated to
// about the store's size (40940 to 40979 bytes), so that a full store is
// reached; bits 4 to 7 — the bar's client width, 20 + 32 * n pixels. An empty
// frequency part without bit 3 means no frequency file.
//
// Key bytes: below 0x80 the key code itself; 0x80 to 0xFE one of kKeys;
// 0xFF recreates the SIP window (the code emptied, the files opened again).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <string>
#include <vector>

#include "ime/engine/association.h"
#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/freq_store.h"
#include "ime/engine/partial_select.h"
#include "ime/settings/options.h"
#include "platform/posix/device_root.h"
#include "tools/fuzz/fuzz_root.h"
#include "platform/posix/fake_bar.h"
#include "platform/posix/fake_registry.h"
#include "platform/text_converter.h"

namespace {

const char16_t kTablePath[] = u"\\Windows\\Total_MB.txt";
const unsigned char kSeparator = 0xFF;

const int32_t kKeys[] = {
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u',
    'v', 'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ' ', ';', '-', '=',
    kKeyBackspace, kKeyEnter, kKeyShift, kKeyEscape, kKeyLeft, kKeyUp, kKeyRight, kKeyDown,
    '%', '&', '\'', '(', 'A', 'Z', 0, -1, 'a' + 0x10000, ' ' + 0x100, 0x7FFFFFFF,
};
const size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

CTextConverter Converter;
bool Trace = false;  // TEKA_FUZZ_TRACE set: each key and the line it leaves go to stderr

std::string Utf8(const char16_t* s) {
  std::string out;
  for (; *s != 0; ++s) {
    char32_t c = *s;
    if (c < 0x80) {
      out += c == '\n' ? '|' : char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

void Check(bool condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "engine_fuzz: broken invariant: %s\n", what);
    abort();
  }
}

// The first one or two bytes of the line's code, as the prefix index keys it.
std::string PrefixKey(const std::string& table, size_t line, size_t lineEnd) {
  std::string key;
  for (size_t i = line; i < lineEnd && key.size() < 2 && table[i] != ' ' && table[i] != '\r'; ++i) key += table[i];
  while (key.size() < 3) key += ' ';
  return key;
}

// A prefix index that agrees with the table: a line wherever the key changes.
std::string MakePrefixIndex(const std::string& table) {
  std::string index, last;
  for (size_t line = 0; line < table.size();) {
    size_t lf = table.find('\n', line);
    size_t end = lf == std::string::npos ? table.size() : lf;
    std::string key = PrefixKey(table, line, end);
    if (key != last) {
      index += key + std::to_string(line) + "\r\n";
      last = key;
    }
    line = end + 1;
  }
  return index;
}

// An association index that agrees with the table: for the first character
// of each line's text, and its first two characters, the range from the
// first to the last line whose text begins with them.
std::string MakeAssociationIndex(const std::string& table) {
  std::map<std::string, std::pair<size_t, size_t>> ranges;
  for (size_t line = 0; line < table.size();) {
    size_t lf = table.find('\n', line);
    size_t end = lf == std::string::npos ? table.size() : lf + 1;
    size_t blank = table.find(' ', line);
    if (blank != std::string::npos && blank + 1 < end) {
      size_t text = blank + 1;
      size_t first = static_cast<unsigned char>(table[text]) >= 0x81 ? 2 : 1;
      size_t second = text + first < end && static_cast<unsigned char>(table[text + first]) >= 0x81 ? 2 : 1;
      for (size_t length : {first, first + second}) {
        if (text + length > end) break;
        std::string key = table.substr(text, length);
        if (key.find_first_of(" \r\n") != std::string::npos) break;
        auto it = ranges.find(key);
        if (it == ranges.end()) {
          ranges[key] = {line, end};
        } else {
          it->second.second = end;
        }
      }
    }
    line = end;
  }
  std::string index;
  for (const auto& r : ranges) index += r.first + ' ' + std::to_string(r.second.first) + ' ' + std::to_string(r.second.second) + "\r\n";
  return index;
}

int32_t KeyCode(unsigned char b) { return b < 0x80 ? int32_t(b) : kKeys[(b - 0x80) % kKeyCount]; }

size_t Length16(const char16_t* s, size_t limit) {
  size_t n = 0;
  while (n < limit && s[n] != 0) ++n;
  return n;
}

// What must hold whenever control is back in the message loop.
void CheckEngineState(const char16_t* out) {
  Check(Length16(out, kEngineOutputUnits) < size_t(kEngineOutputUnits), "committed text unterminated");
  Check(strnlen(Engine.codeBuffer, sizeof(Engine.codeBuffer)) <= size_t(kMaxSpellingLetters), "code longer than 63 letters");
  Check(CandidateList.Count() >= 0 && CandidateList.Count() <= kPageLimit, "more than a page of candidates");
  Check(Line.hitBoxCount >= 0 && Line.hitBoxCount <= kHitBoxes, "hit box count out of range");
  for (int i = 0; i < Line.hitBoxCount; ++i) {
    const PixelRect& box = Line.hitBoxes[i];
    Check(box.left == (i == 0 ? 2 : Line.hitBoxes[i - 1].right), "hit boxes do not tile the row");
    Check(box.right >= box.left && box.top == 1, "hit box misplaced");
  }
  size_t line = Length16(Line.lineText, kLineTextUnits);
  size_t composition = Length16(Line.compositionText, kCompositionUnits);
  size_t display = Length16(Line.displayText, kDisplayTextUnits);
  Check(line < size_t(kLineTextUnits) && composition < size_t(kCompositionUnits) && display < size_t(kDisplayTextUnits),
        "candidate line text unterminated");
  // displayText is lineText, LF, compositionText once the line is finished.
  Check(display == line + 1 + composition && memcmp(Line.displayText, Line.lineText, line * 2) == 0 &&
            Line.displayText[line] == u'\n' &&
            memcmp(Line.displayText + line + 1, Line.compositionText, composition * 2) == 0,
        "displayText is not the row, LF and the composition");
  if (Engine.cursor.line != kNoLine) {
    Check(Engine.cursor.rangeStart <= Engine.cursor.line && Engine.cursor.line <= Engine.cursor.rangeEnd &&
              Engine.cursor.rangeEnd <= CodeTable.reader.fileSize,
          "cursor outside its block");
  }
  if (FreqStore.buffer != nullptr) {
    Check(FreqStore.length >= 0 && FreqStore.length < kFreqBufferBytes && FreqStore.buffer[FreqStore.length] == 0,
          "frequency text overflows its buffer");
  }
}

// ---- What the candidates may be -------------------------------------------
// With indexes made from the table every range starts at a line start, so
// every candidate must come from a line of the table: while a code is being
// composed, the text of a line that begins with the code; after a commit, a
// continuation of the committed text inside a line's text.

// The table split at LF: the line as a lookup sees it (leading CRs skipped)
// and as the association step sees it (from just after the LF).
struct TableLine {
  std::string begin;  // without leading CRs, up to (not including) the LF
  std::string raw;    // from just after the previous LF
};
std::vector<TableLine> Lines;

void SplitTable(const std::string& table) {
  Lines.clear();
  size_t line = 0;
  for (size_t lf = table.find('\n'); lf != std::string::npos; lf = table.find('\n', line)) {
    TableLine t;
    t.raw = table.substr(line, lf - line);
    size_t first = t.raw.find_first_not_of('\r');
    t.begin = first == std::string::npos ? std::string() : t.raw.substr(first);
    Lines.push_back(t);
    line = lf + 1;
  }
  // The last line counts without a line end too.
  if (line < table.size()) {
    TableLine t;
    t.raw = table.substr(line);
    size_t first = t.raw.find_first_not_of('\r');
    t.begin = first == std::string::npos ? std::string() : t.raw.substr(first);
    Lines.push_back(t);
  }
}

std::u16string Convert(const std::string& gbk) {
  char16_t units[kCandidateUnits];
  int n = Converter.ToUnicode(gbk.c_str(), int(gbk.size()), units, kCandidateUnits);
  if (n <= 0 || units[n - 1] != 0) return std::u16string();
  return std::u16string(units, size_t(n - 1));
}

bool IsCandidateOf(const std::u16string& candidate, const char* code) {
  size_t codeLength = strlen(code);
  for (const TableLine& t : Lines) {
    if (t.begin.compare(0, codeLength, code) != 0) continue;
    size_t blank = t.begin.find(' ');
    if (blank == std::string::npos) continue;
    std::string text = t.begin.substr(blank + 1);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.find('\0') == std::string::npos && Convert(text) == candidate) return true;
  }
  return false;
}

bool IsGbkLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x81 && static_cast<unsigned char>(c) <= 0xFE; }

bool IsContinuationOf(const std::u16string& candidate, const std::string& key) {
  for (const TableLine& t : Lines) {
    size_t blank = t.raw.find(' ');
    if (blank == std::string::npos || t.raw.empty() || t.raw.back() != '\r') continue;
    std::string text = t.raw.substr(blank + 1, t.raw.size() - 1 - (blank + 1));
    // Character starts of the text, walking from its first byte.
    std::vector<bool> start(text.size() + 1, false);
    for (size_t c = 0; c < text.size(); c += IsGbkLeadByte(text[c]) && c + 2 <= text.size() ? 2 : 1) start[c] = true;
    start[text.size()] = true;
    for (size_t c = 0; c + key.size() < text.size(); ++c) {
      if (!start[c] || !start[c + key.size()] || text.compare(c, key.size(), key) != 0) continue;
      if (Convert(text.substr(c + key.size())) == candidate) return true;
    }
  }
  return false;
}

std::u16string CandidateText(int i) {
  char16_t text[kCandidateUnits];
  if (!CandidateList.GetText(i, text)) return std::u16string();
  return std::u16string(text);
}

// A word of the code's leading letters (partial selection) comes from a
// line whose code is exactly those letters.
bool IsWordOfPart(const std::u16string& candidate, const std::string& part) {
  for (const TableLine& t : Lines) {
    if (t.begin.compare(0, part.size() + 1, part + " ") != 0) continue;
    std::string text = t.begin.substr(part.size() + 1);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.find('\0') == std::string::npos && Convert(text) == candidate) return true;
  }
  return false;
}

// The letters of a spelling, without the apostrophes between its syllables.
std::string LettersOf(const std::string& spelling) {
  std::string letters;
  for (char c : spelling) {
    if (c != '\'') letters += c;
  }
  return letters;
}

void CheckCandidatesOfCode() {
  if (Engine.codeBuffer[0] == 0) return;
  for (int i = 0; i < CandidateList.Count(); ++i) {
    int32_t cut = CandidateCut(i);
    if (cut > 0) {
      Check(size_t(cut) < strlen(Engine.codeBuffer) &&
                IsWordOfPart(CandidateText(i), LettersOf(std::string(Engine.codeBuffer, size_t(cut)))),
            "a word of the leading letters that no line of them has");
    } else {
      Check(IsCandidateOf(CandidateText(i), LettersOf(Engine.codeBuffer).c_str()),
            "a candidate that no line of the code has");
    }
  }
}

void CheckAssociations(const char16_t* committed) {
  if (Engine.codeBuffer[0] != 0 || CandidateList.Count() == 0) return;
  char key[10] = {};
  if (WideToOemBytes(committed, -1, key, sizeof(key)) <= 0) return;
  for (int i = 0; i < CandidateList.Count(); ++i) {
    Check(IsContinuationOf(CandidateText(i), key), "an association that no line continues so");
  }
}

// What creating the SIP window does for the engine.
void OpenSipWindow() {
  Engine.codeBuffer[0] = 0;  // as the SIP window's creation empties the code
  OpenCodeTableFiles(kTablePath);
  ReadEngineOptions();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeFuzzRoot();
  Trace = getenv("TEKA_FUZZ_TRACE") != nullptr;
  Converter.Create();
  Converter.SetCodePage(936);
  if (Converter.service == nullptr) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned char flags = data[0];
  std::string parts[5];
  size_t part = 0;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == kSeparator && part < 4) {
      ++part;
    } else {
      parts[part] += char(data[i]);
    }
  }
  const std::string& table = parts[0];
  const std::string& keys = parts[4];

  WriteFuzzFile("Total_MB.txt", table);
  const bool tableIndexes = (flags & 4) == 0;  // a converter is needed to compare texts
  const bool checkLookups = tableIndexes && (flags & 1) != 0;
  const bool checkAssociations = tableIndexes && (flags & 2) != 0;
  if (checkLookups || checkAssociations) SplitTable(table);
  WriteFuzzFile("Total_MB.idx", (flags & 1) != 0 ? MakePrefixIndex(table) : parts[1]);
  WriteFuzzFile("findindex.idx", (flags & 2) != 0 ? MakeAssociationIndex(table) : parts[2]);
  unlink(FuzzWindowsPath("TekaFreq.tmp").c_str());
  std::string freq = parts[3];
  if ((flags & 8) != 0 && !freq.empty()) {
    size_t want = size_t(kFreqBufferBytes - 20) + size % 40;
    while (freq.size() < want) freq += parts[3];
    freq.resize(want);
  }
  if (freq.empty()) {
    unlink(FuzzWindowsPath("TekaFreq.idx").c_str());
  } else {
    WriteFuzzFile("TekaFreq.idx", freq);
  }

  FakeRegistryReset();
  const std::string on("\x01\x00\x00\x00", 4);
  FakeRegistryPreset(u"SOFTWARE\\TekaCE", u"4ChStop", kRegDword, on);
  FakeRegistryPreset(u"SOFTWARE\\TekaCE", u"4ChOnly", kRegDword, on);

  // The state a fresh process starts with.
  ResetEngineState();
  memset(&Line, 0, sizeof(Line));

  LoadEngineModule();
  ActiveConverter = (flags & 4) != 0 ? nullptr : &Converter;
  ResetFakeBar();
  SetFakeBarClientSize(20 + 32 * (flags >> 4), kFakeBarClientHeight);
  SetCandidateLineWindow(FakeBarWindow());
  OpenSipWindow();
  FinishCandidateLine();

  char16_t out[kEngineOutputUnits];
  for (unsigned char b : keys) {
    if (b == kSeparator) {
      OpenSipWindow();
      continue;
    }
    int32_t consumed = EngineHandleKey(KeyCode(b), out);
    CheckEngineState(out);
    if (checkLookups) CheckCandidatesOfCode();
    if (Trace) {
      fprintf(stderr, "key %d: %s, commit \"%s\", line \"%s\"\n", KeyCode(b), consumed != 0 ? "consumed" : "passed on",
              Utf8(out).c_str(), Utf8(Line.displayText).c_str());
    }
    if (out[0] != 0 && Options.fourChOnly != 0) {
      EngineAfterCommit(out);
      CheckEngineState(u"");
      if (checkAssociations) CheckAssociations(out);
      if (Trace) fprintf(stderr, "  association: line \"%s\"\n", Utf8(Line.displayText).c_str());
    }
    ClearFakeBarRepaints();
  }

  SetCandidateLineWindow(nullptr);
  ActiveConverter = nullptr;
  const bool storeLoaded = FreqStore.buffer != nullptr;
  const bool storePartial = FreqStore.partial;
  UnloadEngineModule();
  // A loaded store writes back its text and one NUL, within its buffer; one
  // that could not hold the whole file leaves it as it was.
  if (storeLoaded) {
    std::ifstream in(FuzzWindowsPath("TekaFreq.idx"), std::ios::binary);
    std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (storePartial) {
      Check(saved == freq, "a frequency file too long for the store was changed");
    } else {
      Check(!saved.empty() && saved.size() <= size_t(kFreqBufferBytes), "frequency file not of the store's size");
      Check(saved.find('\0') == saved.size() - 1, "frequency file is not its text and one NUL");
      // What was read is never shortened (toggles only edit digits and add records).
      Check(saved.size() - 1 >= freq.substr(0, freq.find('\0')).size(), "the saved frequency text is shorter than the text read");
    }
  }
  return 0;
}
