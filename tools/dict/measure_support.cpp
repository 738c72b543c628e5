/*
 * Reads Chinese text out of message catalogues and types it into the engine key by key, counting
 * what each word costs. CatalogueRuns supplies the runs, Measure::TypeRun cuts them into words by
 * longest match, and TypeWord adds up the outcomes that Try finds by pressing keys. The helpers
 * work on the engine's global state: after each key they look at the composition, the page offset
 * and the candidates on the line. The candidate bar therefore has to be attached and a table
 * opened before anything is typed.
 */
#include "tools/dict/measure_support.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unicode/unistr.h>

#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "platform/posix/fake_bar.h"
#include "tools/typist/bar_font.h"

namespace measure {

const char* const kCatalogues[14] = {"coreutils", "tar", "sed", "grep", "findutils", "diffutils", "bash",
                                     "dpkg",      "apt", "libc", "make", "git",       "gettext-tools", "wget"};
const char kCatalogueFolder[] = "/usr/share/locale/zh_CN/LC_MESSAGES";

namespace {

// Copies the bytes instead of casting the pointer, since an offset in the file need not be
// aligned. Reading past the end throws, so a damaged table cannot lead outside the data.
uint32_t Word32(const std::string& data, size_t at, bool swap) {
  if (at + 4 > data.size()) throw std::runtime_error("truncated");
  uint32_t v;
  std::memcpy(&v, data.data() + at, 4);
  if (swap) v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
  return v;
}

}  // namespace

std::vector<std::string> ReadMoTranslations(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the catalogue " + path);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  const std::string data = buffer.str();
  std::vector<std::string> out;
  try {
    uint32_t magic = Word32(data, 0, false);
    // The magic number read with its bytes reversed means that the file was written in the other
    // byte order, and each later number is swapped.
    bool swap = magic == 0xde120495u;
    if (!swap && magic != 0x950412deu) throw std::runtime_error("bad magic");
    uint32_t count = Word32(data, 8, swap);
    uint32_t originals = Word32(data, 12, swap);
    uint32_t translations = Word32(data, 16, swap);
    for (uint32_t i = 0; i < count; ++i) {
      // Both tables hold eight bytes per string, the length and then the offset, and the same
      // index links an original to its translation.
      uint32_t idLength = Word32(data, originals + 8 * size_t(i), swap);
      uint32_t length = Word32(data, translations + 8 * size_t(i), swap);
      uint32_t offset = Word32(data, translations + 8 * size_t(i) + 4, swap);
      // Widened before adding, so that a large offset and length do not wrap around in 32 bits on
      // a 64-bit host.
      if (size_t(offset) + length > data.size()) throw std::runtime_error("string beyond the end");
      if (idLength == 0) continue;  // the header
      std::string text = data.substr(offset, length);
      size_t start = 0;
      // Plural forms are stored as one string with NULs between them; each form becomes a text of
      // its own, and "a\0b" gives "a" and "b".
      for (;;) {
        size_t nul = text.find('\0', start);
        out.push_back(text.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        if (nul == std::string::npos) break;
        start = nul + 1;
      }
    }
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + " is not a message catalogue (" + e.what() + ")");
  }
  return out;
}

std::vector<std::u16string> CatalogueRuns(const std::string& folder) {
  std::vector<std::u16string> runs;
  // Repeated texts are kept, so common words weigh more in the tallies. One unreadable catalogue
  // ends the whole reading with an exception.
  for (const char* name : kCatalogues)
    for (const std::string& text : ReadMoTranslations(folder + "/" + name + ".mo"))
      for (const std::u16string& run : ChineseRuns(U16(text))) runs.push_back(run);
  return runs;
}

std::vector<std::u16string> ChineseRuns(const std::u16string& text) {
  std::vector<std::u16string> runs;
  std::u16string run;
  for (char16_t c : text) {
    // Anything outside these two ranges ends a run, including punctuation, digits, Latin letters
    // and surrogate halves: 打开file失败 gives 打开 and 失败.
    if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) {
      run += c;
    } else if (!run.empty()) {
      runs.push_back(run);
      run.clear();
    }
  }
  // A run that reaches the end of the text has no following character to close it.
  if (!run.empty()) runs.push_back(run);
  return runs;
}

int SelectionKey(int index) {
  // Place 0 is taken with the blank, 1 with the semicolon, 2 with "3" and so on up to place 9 with
  // "0". The index is not checked, so callers rule out -1 first.
  static const int keys[] = {' ', ';', '3', '4', '5', '6', '7', '8', '9', '0'};
  return keys[index];
}

std::u16string Press(int key) {
  // Zeroed beforehand, so a key for which the engine writes nothing gives an empty string.
  char16_t out[kEngineOutputUnits] = {0};
  EngineHandleKey(key, out);
  return out;
}

int LongestShown(const std::u16string& text) {
  const int shown = Line.hitBoxCount < kHitBoxes ? Line.hitBoxCount : kHitBoxes;
  int best = -1;
  size_t bestLength = 0;
  char16_t buffer[kCandidateUnits];
  for (int i = 0; i < shown && i < CandidateList.Count(); ++i) {
    if (!CandidateList.GetText(i, buffer)) continue;
    const std::u16string candidate(buffer);
    // Only a candidate that begins the text counts, and it must be strictly longer than the best
    // so far, so the earlier of two equally long ones wins. For 中国人, a shown 中国 beats 中.
    if (candidate.size() > bestLength && text.compare(0, candidate.size(), candidate) == 0) {
      best = i;
      bestLength = candidate.size();
    }
  }
  return best;
}

size_t TakeShown(const std::u16string& text, long* keys, long* taken) {
  const int kPagesTurned = 40;  // the typist gives up paging after this many pages
  size_t done = 0;
  // One selection may use up just part of the spelling; the loop goes on with the remaining text
  // until the composition is empty, the text is done or nothing fits. It adds to the caller's
  // counts and does not reset them.
  while (Engine.codeBuffer[0] != 0 && done < text.size()) {
    const std::u16string rest = text.substr(done);
    int index = LongestShown(rest);
    for (int pages = 0; index < 0 && pages < kPagesTurned && CandidateList.Count() > 0; ++pages) {
      const int32_t before = Engine.pageOffset;
      Press('=');
      ++*keys;
      // The key that fails to turn the page has still been counted, as the typist had to press it
      // to find out.
      if (Engine.pageOffset == before) break;  // that was the last page
      index = LongestShown(rest);
    }
    if (index < 0) break;
    done += Press(SelectionKey(index)).size();
    ++*keys;
    if (taken != nullptr) ++*taken;
  }
  return done;
}

namespace {

const int kMaxPages = 40;  // a typist gives up paging after this many pages
const size_t kMaxWordChars = 15;

// Index of text among the candidates the line shows (and keys can select), or -1.
int Shown(const std::u16string& text) {
  int shown = Line.hitBoxCount < kHitBoxes ? Line.hitBoxCount : kHitBoxes;
  char16_t buffer[kCandidateUnits];
  for (int i = 0; i < shown && i < CandidateList.Count(); ++i)
    if (CandidateList.GetText(i, buffer) && text == buffer) return i;
  return -1;
}

}  // namespace

std::u16string U16(const std::string& utf8) {
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(utf8);
  return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), size_t(s.length()));
}

Outcome Measure::Try(const std::string& code, const std::u16string& text) {
  // Letters left from an earlier attempt would join this code.
  if (Engine.codeBuffer[0] != 0) Press(kKeyEscape);
  Outcome o;
  bool seen = false;
  // Looks after every letter and stops as soon as the word shows: a six-letter code whose word
  // appears at the fourth letter costs four keys plus one to select.
  for (size_t i = 0; i < code.size() && !seen; ++i) {
    Press(code[i]);
    ++o.keys;
    seen = (o.index = Shown(text)) >= 0;
  }
  while (!seen && o.pages < kMaxPages && CandidateList.Count() > 0) {
    int32_t before = Engine.pageOffset;
    Press('=');
    ++o.keys;
    ++o.pages;
    if (Engine.pageOffset == before) break;  // that was the last page
    seen = (o.index = Shown(text)) >= 0;
  }
  if (!seen) {
    if (Engine.codeBuffer[0] != 0) Press(kKeyEscape);
    // The keys spent in vain are dropped with the fresh outcome; TypeWord then counts only the
    // pieces.
    return Outcome();
  }
  ++o.keys;
  if (Press(SelectionKey(o.index)) != text) throw std::runtime_error("the engine committed another text than the candidate shown");
  o.found = true;
  return o;
}

size_t Measure::LongestWord(const std::u16string& s, size_t from, size_t limit) const {
  // Tries the longest length first, so the first hit is the longest match; 0 means that not even
  // the single character is a word.
  for (size_t len = std::min(limit, kMaxWordChars); len > 0; --len)
    if (words_.count(s.substr(from, len))) return len;
  return 0;
}

void Measure::TypeRun(const std::u16string& run, Tally* t) {
  size_t i = 0;
  while (i < run.size()) {
    size_t len = LongestWord(run, i, run.size() - i);
    // A character that is in no word adds to the characters but not to the keys.
    if (len == 0) {
      ++t->untypeable;
      ++t->chars;
      ++i;
      continue;
    }
    TypeWord(run.substr(i, len), t, true);
    i += len;
  }
}

void Measure::TypeWord(const std::u16string& word, Tally* t, bool whole) {
  // Each distinct word is typed into the engine once and its outcome reused for later occurrences.
  auto cached = memo_.find(word);
  if (cached == memo_.end()) {
    const WordInfo& info = words_.at(word);
    Outcome best = Try(info.code, word);
    // Initials are tried only when shorter than the full code, and win only if the full code
    // failed or took more keys.
    if (useInitials_ && info.initials.size() < info.code.size()) {
      Outcome other = Try(info.initials, word);
      if (other.found && (!best.found || other.keys < best.keys)) best = other;
    }
    cached = memo_.emplace(word, best).first;
  }
  const Outcome o = cached->second;
  ++typed_[word];
  // Pieces of a word add keys and characters, but the per-word figures count only words taken
  // straight from a run.
  if (whole) ++t->words;
  if (o.found) {
    t->keys += o.keys;
    t->chars += long(word.size());
    if (whole && o.index == 0 && o.pages == 0) ++t->firstCandidate;
    if (whole && o.pages > 0) ++t->paged;
    return;
  }
  if (whole) ++t->split;
  if (word.size() == 1) {
    ++t->untypeable;
    ++t->chars;
    return;
  }
  // Shorter pieces: the longest word that is a proper prefix, then the rest.
  size_t i = 0;
  while (i < word.size()) {
    // The first piece must be shorter than the word itself, or the recursion would never end. A
    // four-character word is first tried at three; if a piece of two fits, at most two remain.
    size_t len = LongestWord(word, i, i == 0 ? word.size() - 1 : word.size() - i);
    if (len == 0) {
      ++t->untypeable;
      ++t->chars;
      ++i;
      continue;
    }
    TypeWord(word.substr(i, len), t, false);
    i += len;
  }
}

std::vector<std::u16string> FirstCandidates(const std::string& code, int n) {
  if (Engine.codeBuffer[0] != 0) Press(kKeyEscape);
  for (char c : code) Press(c);
  std::vector<std::u16string> out;
  char16_t buffer[kCandidateUnits];
  // Reads from the candidate list itself, so unlike Shown it is not limited to what fits on the
  // line.
  for (int i = 0; i < n && i < CandidateList.Count(); ++i)
    if (CandidateList.GetText(i, buffer)) out.push_back(buffer);
  if (Engine.codeBuffer[0] != 0) Press(kKeyEscape);
  return out;
}

void AttachCandidateBar() {
  // Run replaces the glyph widths after this call for --fixed-widths; attaching the bar later
  // would put the device font's widths back.
  ResetFakeBar();  // the bar's client area at display scale 1
  SetFakeBarGlyphWidth(DeviceBarGlyphWidth);  // and the device font's widths
  SetCandidateLineWindow(FakeBarWindow());
}

}  // namespace measure
