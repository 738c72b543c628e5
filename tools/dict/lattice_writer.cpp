/*
 * Turns a build's listing into the bytes of the word lattice and reads such bytes back.
 * LatticeCodes prices each usable word and gathers the words by code in a sorted map; MakeLattice
 * packs those codes into pages and sets a directory of the pages behind them. Both sides depend on
 * ascending, distinct codes: an entry stores just the letters that differ from the entry before,
 * and ReadLattice refuses a code that does not come after the last one. ReadLattice walks
 * directory and pages side by side, so the offsets, lengths and check values written by
 * MakeLattice must agree with the page bytes.
 */
#include "tools/dict/lattice_writer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ime/engine/lattice_format.h"

namespace dict {

const char kLatticeName[] = "Total_MB.lat";

namespace {

// Applied both when writing and when reading back, so a code the writer would leave out is also
// refused by the reader.
bool IsCode(const std::string& code) {
  if (code.empty() || code.size() > size_t(kLatticeMaxCode)) return false;
  for (char c : code)
    if (c < 'a' || c > 'z') return false;
  return true;
}

// Low byte first whatever the host's byte order: 0x1234 goes out as 34, then 12. Bits above the
// lower sixteen are dropped.
void PutU16(std::string* out, uint32_t v) {
  out->push_back(char(v & 0xFF));
  out->push_back(char((v >> 8) & 0xFF));
}

void PutU32(std::string* out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// The casts matter where char is signed: a byte of 0x80 or more would otherwise widen to a
// negative number and spoil the upper bits. There is no bounds check here, so callers make sure
// the bytes exist first.
uint32_t GetU16(const std::string& s, size_t at) {
  return uint32_t(static_cast<unsigned char>(s[at])) | uint32_t(static_cast<unsigned char>(s[at + 1])) << 8;
}

uint32_t GetU32(const std::string& s, size_t at) { return GetU16(s, at) | GetU16(s, at + 2) << 16; }

uint32_t Check(const std::string& s, size_t at, size_t length) {
  return LatticeCheck(reinterpret_cast<const unsigned char*>(s.data()) + at, length);
}

// The bytes of one entry, its code written after shared letters of the one before.
std::string EntryBytes(const LatticeCode& c, size_t shared) {
  // After "shi", the code "shuo" shares two letters and is written as 2, 2, "uo", then the word
  // count and the words. Counts, lengths and costs each get one byte, which is why LatticeCodes
  // caps a cost at 255.
  std::string e;
  e.push_back(char(shared));
  e.push_back(char(c.code.size() - shared));
  e += c.code.substr(shared);
  e.push_back(char(c.words.size()));
  for (const LatticeWord& w : c.words) {
    e.push_back(char(w.cost));
    e.push_back(char(w.gbk.size()));
    e += w.gbk;
  }
  return e;
}

// Stops at 255 because the result is stored in a single byte.
size_t SharedLetters(const std::string& a, const std::string& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n] && n < 255) ++n;
  return n;
}

// The frequency a word is ranked by: the lattice's own where the listing has one.
double RankedFreq(const ListedEntry& e) { return e.typed > 0 ? e.typed : e.freq; }

}  // namespace

std::vector<LatticeCode> LatticeCodes(const std::vector<ListedEntry>& listing) {
  // The highest frequency has to be known before any word can be priced, hence a separate pass
  // over the listing.
  double top = 0;
  for (const ListedEntry& e : listing) top = std::max(top, RankedFreq(e));
  std::map<std::string, std::vector<LatticeWord>> byCode;
  std::set<std::string> initials;
  for (const ListedEntry& e : listing) {
    if (!IsCode(e.code) || e.gbk.empty() || e.gbk.size() > size_t(kLatticeMaxWordBytes)) continue;
    double freq = RankedFreq(e);
    // The cost grows with the natural logarithm of how much rarer a word is than the top one: the
    // top word costs 0, and one a hundred times rarer costs about 4.6 times the scale. A word with
    // no frequency gets a huge ratio instead of a division by zero.
    double ratio = freq > 0 && top > 0 ? top / freq : 1e30;
    double cost = kLatticeCostScale * std::log(std::max(ratio, 1.0));
    // The cap comes before the rounding, so the integer fits the byte it is stored in.
    int c = int(std::lround(std::min(cost, 255.0)));
    // A word reached by its initials is made dearer than its frequency alone says, and capped
    // again because the surcharge may pass 255. One such word is enough to mark the whole code.
    if (e.abbreviation) {
      c = std::min(255, c + kLatticeInitialsCost);
      initials.insert(e.code);
    }
    byCode[e.code].push_back(LatticeWord{c, e.gbk});
  }
  std::vector<LatticeCode> codes;
  for (auto& entry : byCode) {
    std::vector<LatticeWord>& words = entry.second;
    // Stable, so words of equal cost keep the order of the listing.
    std::stable_sort(words.begin(), words.end(), [](const LatticeWord& a, const LatticeWord& b) { return a.cost < b.cost; });
    LatticeCode code{entry.first, {}, initials.count(entry.first) > 0};
    std::set<std::string> seen;
    // The three cheapest; then, when they are single characters, the
    // cheapest longer word (xian: 先 线 县, then 西安 for xi'an).
    bool longer = false;
    // Stops one short of the limit to keep the last slot for a longer word. A text listed twice
    // for a code is kept once, at its lower cost, since the words are already sorted.
    for (const LatticeWord& w : words) {
      if (code.words.size() >= size_t(kLatticeWordsPerCode) - 1) break;
      if (!seen.insert(w.gbk).second) continue;
      code.words.push_back(w);
      longer = longer || w.gbk.size() > 2;
    }
    for (const LatticeWord& w : words) {
      if (longer) break;
      // More than two GBK bytes means more than one Chinese character.
      if (w.gbk.size() > 2 && seen.insert(w.gbk).second) {
        code.words.push_back(w);
        longer = true;
      }
    }
    codes.push_back(code);
  }
  return codes;
}

std::string MakeLattice(const std::vector<LatticeCode>& codes) {
  std::string pages, directory;
  std::string page;
  std::string previous;  // the code before, within the page
  std::string first;     // the page's first code
  uint32_t pageCount = 0;
  size_t longest = 0, longestInitials = 0;
  // Records the page in the directory before its bytes are appended, while the size of pages still
  // gives the page's offset. An empty page is ignored, so the last call adds no record when there
  // were no codes.
  auto closePage = [&]() {
    if (page.empty()) return;
    PutU32(&directory, uint32_t(kLatticeHeaderBytes + pages.size()));
    PutU16(&directory, uint32_t(page.size()));
    PutU16(&directory, Check(page, 0, page.size()) & 0xFFFF);
    directory.push_back(char(first.size()));
    directory += first;
    pages += page;
    page.clear();
    ++pageCount;
  };
  for (const LatticeCode& c : codes) {
    if (!IsCode(c.code) || c.words.empty()) continue;
    longest = std::max(longest, c.code.size());
    if (c.initials) longestInitials = std::max(longestInitials, c.code.size());
    // The first entry of a page shares nothing, so a page can be decoded without the one before
    // it.
    std::string e = EntryBytes(c, page.empty() ? 0 : SharedLetters(previous, c.code));
    // An entry that would overflow the page opens the next one and must be encoded again, because
    // its shared letters refer to a code that is now in another page.
    if (!page.empty() && page.size() + e.size() > kLatticePageBytes) {
      closePage();
      e = EntryBytes(c, 0);
    }
    if (page.empty()) first = c.code;
    page += e;
    previous = c.code;
  }
  closePage();
  std::string file;
  file.append(kLatticeMagic, 4);
  // The header's four magic bytes and seven numbers come first in the file, so the offsets already
  // count them.
  uint32_t directoryOffset = uint32_t(kLatticeHeaderBytes + pages.size());
  PutU32(&file, pageCount);
  PutU32(&file, directoryOffset);
  PutU32(&file, uint32_t(directory.size()));
  PutU32(&file, uint32_t(directoryOffset + directory.size()));
  PutU32(&file, uint32_t(longest));
  PutU32(&file, uint32_t(longestInitials));
  PutU32(&file, Check(directory, 0, directory.size()));
  return file + pages + directory;
}

bool ReadLattice(const std::string& bytes, std::vector<LatticeCode>* codes, std::string* error) {
  // Codes are added as they are read; after a failure the list may hold those that came before the
  // fault.
  codes->clear();
  auto fail = [error](const std::string& why) {
    *error = why;
    return false;
  };
  if (bytes.size() < kLatticeHeaderBytes || bytes.compare(0, 4, std::string(kLatticeMagic, 4)) != 0)
    return fail("no lattice header");
  uint32_t pageCount = GetU32(bytes, 4), dirOffset = GetU32(bytes, 8), dirBytes = GetU32(bytes, 12);
  if (GetU32(bytes, 16) != bytes.size()) return fail("the header's size is not the file's");
  if (dirOffset < kLatticeHeaderBytes || dirOffset > bytes.size() || dirBytes != bytes.size() - dirOffset)
    return fail("the directory is not at the end of the file");
  if (Check(bytes, dirOffset, dirBytes) != GetU32(bytes, 28)) return fail("the directory's check value is wrong");
  size_t d = dirOffset;
  uint32_t expectedOffset = kLatticeHeaderBytes;
  std::string last;
  for (uint32_t p = 0; p < pageCount; ++p) {
    // Nine bytes are the fixed part of a record: offset 4, length 2, check 2, key length 1. The
    // key follows.
    if (d + 9 > bytes.size()) return fail("the directory ends early");
    uint32_t offset = GetU32(bytes, d), length = GetU16(bytes, d + 4), check = GetU16(bytes, d + 6);
    size_t keyLength = static_cast<unsigned char>(bytes[d + 8]);
    d += 9;
    if (d + keyLength > bytes.size()) return fail("the directory ends early");
    std::string firstCode = bytes.substr(d, keyLength);
    d += keyLength;
    // Each page has to start exactly where the one before ended, which rules out gaps and
    // overlaps.
    if (offset != expectedOffset || length == 0 || length > kLatticePageBytes || offset + length > dirOffset)
      return fail("page " + std::to_string(p) + " is out of place");
    if ((Check(bytes, offset, length) & 0xFFFF) != check) return fail("page " + std::to_string(p) + " has a wrong check value");
    expectedOffset = offset + length;
    size_t at = offset, end = offset + length;
    std::string code;
    bool firstEntry = true;
    while (at < end) {
      if (at + 2 > end) return fail("an entry of page " + std::to_string(p) + " is cut off");
      size_t shared = static_cast<unsigned char>(bytes[at]), more = static_cast<unsigned char>(bytes[at + 1]);
      at += 2;
      // The extra byte in the last test is the word count, read right after the letters.
      if (shared > code.size() || (firstEntry && shared != 0) || at + more + 1 > end)
        return fail("an entry of page " + std::to_string(p) + " is malformed");
      code = code.substr(0, shared) + bytes.substr(at, more);
      at += more;
      // The last code carries over from page to page, so the order is checked across the whole
      // file and a repeated code fails too.
      if (!IsCode(code) || code <= last) return fail("code " + code + " is out of order or not letters");
      if (firstEntry && code != firstCode) return fail("page " + std::to_string(p) + " does not begin with its directory's code");
      firstEntry = false;
      last = code;
      size_t count = static_cast<unsigned char>(bytes[at++]);
      if (count == 0 || count > size_t(kLatticeWordsPerCode)) return fail("code " + code + " has a wrong word count");
      LatticeCode c{code, {}, false};
      int previousCost = 0;
      for (size_t w = 0; w < count; ++w) {
        if (at + 2 > end) return fail("a word of " + code + " is cut off");
        int cost = static_cast<unsigned char>(bytes[at]);
        size_t length = static_cast<unsigned char>(bytes[at + 1]);
        at += 2;
        if (length == 0 || length > size_t(kLatticeMaxWordBytes) || at + length > end) return fail("a word of " + code + " is malformed");
        if (cost < previousCost) return fail("the words of " + code + " are not cheapest first");
        previousCost = cost;
        c.words.push_back(LatticeWord{cost, bytes.substr(at, length)});
        at += length;
      }
      codes->push_back(c);
    }
  }
  // The pages must end where the directory begins, and the directory records must use up the file
  // to its last byte.
  if (expectedOffset != dirOffset || d != bytes.size()) return fail("pages or directory do not fill the file");
  return true;
}

}  // namespace dict
