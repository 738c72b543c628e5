// libFuzzer target for the sentence search's two files: the word lattice
// \Windows\Total_MB.lat and the learned phrases \Windows\TekaPhrase.idx.
//
//   byte 0   what to read: even the lattice, odd the learned phrases;
//            bit 1 with the learned phrases: the file is its part repeated
//            past the store's size (16384 to 16447 bytes), so that the
//            newest records of a larger file are what is kept; bit 2 with
//            the lattice: the check values of the pages the directory
//            places within the file, and the directory's, are set right
//            before it is written, so that changes reach the parsers
//   byte 1   n: the input's last n bytes are spellings (letters and
//            apostrophes, cut at any other byte); the bytes between are
//            the file
//
// The lattice: the engine's reader opens the file; dictc's reader, which
// checks every rule of the format at once, reads the same bytes. Whenever
// dictc's reader accepts a file within the engine's limits, the engine's
// must too, and must find each of its codes with the same words and no
// other code; the spellings are then looked up and searched for their
// sentence. Whatever either reader thinks of the file, nothing may read
// outside it, crash or hang, and a sentence is always whole (NUL-terminated
// within a candidate's bytes, at least one word).
//
// The learned phrases: the store loads the file, then learns each spelling
// (with a text made of its letters) and saves, and is loaded again. The
// store never holds more than its size, every code it holds finds its
// newest text, each learned spelling finds its text before and after the
// reload, and the sentence search over a small fixed lattice takes a
// learned phrase of the whole spelling as the sentence.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ime/engine/lattice.h"
#include "ime/engine/phrase_store.h"
#include "ime/engine/pinyin_syllables.h"
#include "ime/engine/sentence.h"
#include "ime/settings/options.h"
#include "platform/posix/device_root.h"
#include "tools/fuzz/fuzz_root.h"
#include "tools/dict/lattice_writer.h"

namespace {

const char16_t kLatticePath[] = u"\\Windows\\Total_MB.lat";
std::string SmallLattice;  // a well-formed lattice of a few codes

void Check(bool condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "sentence_fuzz: broken invariant: %s\n", what);
    abort();
  }
}

// The spellings of the input's tail: runs of letters and apostrophes.
std::vector<std::string> Spellings(const uint8_t* data, size_t size) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < size; ++i) {
    char c = char(data[i]);
    if ((c >= 'a' && c <= 'z') || c == '\'') {
      if (out.back().size() < size_t(kSentenceMaxLetters) + 8) out.back() += c;
    } else if (!out.back().empty()) {
      out.emplace_back();
    }
  }
  if (out.back().empty()) out.pop_back();
  return out;
}

// A sentence as FindSentence must leave it.
void CheckSentence(bool found, const char* gbk, int words) {
  size_t n = strnlen(gbk, kSentenceGbkBytes + 1);
  Check(n <= size_t(kSentenceGbkBytes), "a sentence longer than a candidate");
  if (found) {
    Check(n > 0 && words >= 1, "an empty sentence found");
  } else {
    Check(n == 0 && words == 0, "a sentence left behind when none was found");
  }
}

void SearchEach(const std::vector<std::string>& spellings) {
  for (const std::string& s : spellings) {
    char gbk[kSentenceGbkBytes + 1];
    int words = -1;
    CheckSentence(FindSentence(s.c_str(), gbk, &words), gbk, words);
    // As typing grows the spelling letter by letter, and as taking a word
    // cuts its front.
    std::string typed;
    for (char c : s) {
      typed += c;
      CheckSentence(FindSentence(typed.c_str(), gbk, &words), gbk, words);
    }
    if (s.size() > 2) {
      ShiftSentence(2);
      CheckSentence(FindSentence(s.c_str() + 2, gbk, &words), gbk, words);
    }
  }
}

uint32_t U32At(const std::string& s, size_t at) {
  return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 | uint32_t(uint8_t(s[at + 3])) << 24;
}

uint32_t Check(const std::string& s, size_t at, size_t length) {
  return LatticeCheck(reinterpret_cast<const unsigned char*>(s.data()) + at, length);
}

// Sets the check values the directory's records name, as far as they lie
// within the file, then the directory's own.
void SetChecks(std::string* file) {
  std::string& f = *file;
  if (f.size() < kLatticeHeaderBytes) return;
  uint32_t pages = U32At(f, 4), offset = U32At(f, 8);
  if (offset < kLatticeHeaderBytes || offset > f.size()) return;
  size_t at = offset;
  for (uint32_t p = 0; p < pages && f.size() - at >= 9; ++p) {
    uint32_t page = U32At(f, at), length = uint32_t(uint8_t(f[at + 4])) | uint32_t(uint8_t(f[at + 5])) << 8;
    if (page <= f.size() && length <= f.size() - page) {
      uint32_t c = Check(f, page, length) & 0xFFFF;
      f[at + 6] = char(c & 0xFF);
      f[at + 7] = char(c >> 8);
    }
    at += 9 + uint8_t(f[at + 8]);
    if (at > f.size()) break;
  }
  uint32_t c = Check(f, offset, f.size() - offset);
  for (int i = 0; i < 4; ++i) f[28 + i] = char((c >> (8 * i)) & 0xFF);
}

void FuzzLattice(std::string file, bool setChecks, const std::vector<std::string>& spellings) {
  if (setChecks) SetChecks(&file);
  WriteFuzzFile("Total_MB.lat", file);
  bool opened = Lattice.Open(kLatticePath);
  std::vector<dict::LatticeCode> codes;
  std::string why;
  bool wellFormed = dict::ReadLattice(file, &codes, &why);
  // The header's fields that only the engine reads, and its limits.
  uint32_t longest = 0, initials = 0, pages = 0, directoryBytes = 0;
  if (file.size() >= kLatticeHeaderBytes) {
    pages = U32At(file, 4);
    directoryBytes = U32At(file, 12);
    longest = U32At(file, 20);
    initials = U32At(file, 24);
  }
  bool withinLimits = longest >= 1 && longest <= uint32_t(kLatticeMaxCode) && initials <= longest && pages > 0 &&
                      pages <= kLatticeMaxPages && directoryBytes <= kLatticeMaxDirectoryBytes;
  if (wellFormed && withinLimits) {
    Check(opened, "a well-formed lattice refused");
    std::map<std::string, const dict::LatticeCode*> byCode;
    for (const dict::LatticeCode& c : codes) byCode[c.code] = &c;
    for (const dict::LatticeCode& c : codes) {
      LatticeWord words[kLatticeWordsPerCode];
      int n = Lattice.Find(c.code.data(), c.code.size(), words);
      if (c.code.size() > longest) {
        Check(n == 0, "a code longer than the header's longest found");
        continue;
      }
      Check(n == int(c.words.size()), "a code found with another number of words");
      for (int w = 0; w < n; ++w) {
        Check(words[w].cost == c.words[w].cost, "a word found with another cost");
        Check(words[w].length == c.words[w].gbk.size() && memcmp(words[w].gbk, c.words[w].gbk.data(), words[w].length) == 0 &&
                  words[w].gbk[words[w].length] == 0,
              "a word found with other bytes");
      }
    }
    for (const std::string& s : spellings) {
      LatticeWord words[kLatticeWordsPerCode];
      int n = Lattice.Find(s.data(), s.size(), words);
      auto it = byCode.find(s);
      bool listed = it != byCode.end() && s.size() <= longest;
      Check(n == (listed ? int(it->second->words.size()) : 0), "a code found that the file does not hold");
    }
    Check(Lattice.IsOpen(), "a well-formed lattice closed while read");
  }
  if (opened) {
    // Every page read, whatever it holds.
    for (const std::string& s : spellings) {
      LatticeWord words[kLatticeWordsPerCode];
      int n = Lattice.Find(s.data(), s.size(), words);
      Check(n >= 0 && n <= kLatticeWordsPerCode, "more words than an entry holds");
      for (int w = 0; w < n; ++w)
        Check(words[w].length >= 1 && words[w].length <= kLatticeMaxWordBytes && words[w].gbk[words[w].length] == 0,
              "a word of a wrong length");
    }
  }
  SearchEach(spellings);
  Lattice.Close();
}

void FuzzPhrases(const std::string& part, bool repeated, const std::vector<std::string>& spellings) {
  std::string file = part;
  if (repeated && !part.empty()) {
    size_t want = size_t(kPhraseStoreBytes) + part.size() % 64;
    while (file.size() < want) file += part;
    file.resize(want);
  }
  unlink(FuzzWindowsPath("TekaPhrase.tmp").c_str());
  if (file.empty()) {
    unlink(FuzzWindowsPath("TekaPhrase.idx").c_str());
  } else {
    WriteFuzzFile("TekaPhrase.idx", file);
  }
  PhraseStore.Load();
  Check(PhraseStore.IsLoaded(), "the learned phrases not loaded");
  Check(PhraseStore.length >= 0 && PhraseStore.length <= kPhraseStoreBytes, "the store beyond its size");
  // Every record held: its code finds the newest text of that code.
  std::map<std::string, std::string> held;
  for (int32_t at = 0; at < PhraseStore.length;) {
    const char* p = PhraseStore.buffer + at;
    const char* blank = static_cast<const char*>(memchr(p, ' ', size_t(PhraseStore.length - at)));
    Check(blank != nullptr, "a record without its blank");
    const char* end = static_cast<const char*>(memchr(blank, '\n', size_t(PhraseStore.buffer + PhraseStore.length - blank)));
    Check(end != nullptr, "a record without its line end");
    held[std::string(p, blank)] = std::string(blank + 1, end);
    at = int32_t(end + 1 - PhraseStore.buffer);
  }
  for (const auto& h : held) {
    size_t t = 0;
    const char* text = PhraseStore.Find(h.first.data(), h.first.size(), &t);
    Check(text != nullptr && std::string(text, t) == h.second, "a held code that does not find its text");
  }
  // Learned: each spelling's letters, as a text of their own.
  Lattice.Close();
  WriteFuzzFile("Total_MB.lat", SmallLattice);
  Check(Lattice.Open(kLatticePath), "the small lattice refused");
  ForgetSentence();
  std::map<std::string, std::string> learned;
  for (const std::string& s : spellings) {
    std::string code;
    for (char c : s)
      if (c != '\'') code += c;
    if (code.empty() || code.size() > size_t(kPhraseMaxCode)) continue;
    std::string text = code.substr(0, size_t(kPhraseMaxText));
    PhraseStore.Learn(code.c_str(), text.c_str());
    learned[code] = text;
    Check(PhraseStore.length <= kPhraseStoreBytes, "a learned phrase beyond the store's size");
    size_t t = 0;
    const char* found = PhraseStore.Find(code.data(), code.size(), &t);
    Check(found != nullptr && std::string(found, t) == text, "a learned phrase not found at once");
    ForgetSentence();
    char gbk[kSentenceGbkBytes + 1];
    int words = 0;
    bool sentence = FindSentence(code.c_str(), gbk, &words);
    CheckSentence(sentence, gbk, words);
    if (code.size() >= 2 && !IsPinyinSyllable(code.data(), code.size()))
      Check(sentence && text == gbk, "a learned phrase of the whole spelling not its sentence");
  }
  SearchEach(spellings);
  PhraseStore.Save();
  PhraseStore.Unload();
  Check(!PhraseStore.IsLoaded(), "the store still loaded after its unload");
  // Saved whole: loaded again, the last learned phrases are still there (the
  // oldest may have made room for them).
  PhraseStore.Load();
  if (!learned.empty()) {
    const std::string& last = spellings.back();
    std::string code;
    for (char c : last)
      if (c != '\'') code += c;
    if (learned.count(code) != 0) {
      size_t t = 0;
      const char* found = PhraseStore.Find(code.data(), code.size(), &t);
      Check(found != nullptr && std::string(found, t) == learned[code], "the newest learned phrase lost in the save");
    }
  }
  PhraseStore.Unload();
  Lattice.Close();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeFuzzRoot();
  Options.sentence = 1;
  // GBK of 你 好 你好 中 国 中国: enough for a search to cut and join.
  SmallLattice = dict::MakeLattice({{"guo", {{20, "\xB9\xFA"}}, false},
                                    {"hao", {{10, "\xBA\xC3"}}, false},
                                    {"ni", {{5, "\xC4\xE3"}}, false},
                                    {"nh", {{60, "\xC4\xE3\xBA\xC3"}}, true},
                                    {"nihao", {{8, "\xC4\xE3\xBA\xC3"}}, false},
                                    {"zhong", {{6, "\xD6\xD0"}}, false},
                                    {"zhongguo", {{9, "\xD6\xD0\xB9\xFA"}}, false}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t tail = data[1] < size - 2 ? data[1] : size - 2;
  std::string file(reinterpret_cast<const char*>(data + 2), size - 2 - tail);
  std::vector<std::string> spellings = Spellings(data + size - tail, tail);
  if ((data[0] & 1) == 0) {
    FuzzLattice(file, (data[0] & 4) != 0, spellings);
  } else {
    FuzzPhrases(file, (data[0] & 2) != 0, spellings);
  }
  return 0;
}
