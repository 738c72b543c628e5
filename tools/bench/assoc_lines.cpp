/*
 * Turns an association index into a list of the table offsets at which a key has follow-on text.
 * MakeAssocLineIndex parses the index into a map, then walks each range that is wide enough with
 * ReadLine, which judges one line and hands back where the next begins. ReadLine looks at a
 * limited view of the table, not the whole string, so that the walk stops where the engine's own
 * reading would.
 */
#include "tools/bench/assoc_lines.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// What the engine's reader shows of the table at once from an offset: up
// to the end of the 4,096-byte piece holding it, read on by 256 bytes.
const size_t kPiece = 4096;
const size_t kSlot = kPiece + 256;
const int kMaxTexts = 10;

bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

enum Result { kNothing, kText, kEnds };

// The engine's reading of one line of an association range: whether it
// gives a follow-on text of key, and where the next line starts.
Result ReadLine(const std::string& t, size_t at, size_t end, const std::string& key, size_t* next) {
  // For at = 5000 the piece starts at 4096, so the view ends at 4096 + 4352 = 8448. Even at the
  // last byte of a piece 257 bytes stay in view.
  size_t viewEnd = at - at % kPiece + kSlot;
  if (viewEnd > end) viewEnd = end;
  if (viewEnd > t.size()) viewEnd = t.size();
  if (at >= viewEnd) return kEnds;
  const char* line = t.data() + at;
  size_t avail = viewEnd - at;
  const char* lf = static_cast<const char*>(memchr(line, '\n', avail));
  if (lf == nullptr) {
    // A line too long for the view is skipped whole, unless the range ends there or a zero byte is
    // in sight.
    if (at + avail >= end || memchr(line, 0, avail) != nullptr) return kEnds;
    size_t l = t.find('\n', at + avail);
    *next = l != std::string::npos && l < end ? l + 1 : end;
    return kNothing;
  }
  *next = at + size_t(lf - line) + 1;
  const char* blank = line;
  while (blank < lf && *blank != ' ' && *blank != 0) ++blank;
  if (blank < lf && *blank == 0) return kEnds;
  if (blank == lf) return kNothing;
  if (lf[-1] != '\r') return memchr(blank, 0, size_t(lf - blank)) != nullptr ? kEnds : kNothing;
  const char* textEnd = lf - 1;
  for (const char* c = blank + 1; c < textEnd;) {
    unsigned char u = static_cast<unsigned char>(*c);
    if (*c == 0 || (IsLead(u) && c + 2 <= textEnd && c[1] == 0)) return kEnds;
    if (size_t(textEnd - c) >= key.size() && memcmp(c, key.data(), key.size()) == 0) {
      const char* from = c + key.size();
      if (from >= textEnd) return kNothing;
      if (memchr(from, 0, size_t(textEnd - from)) != nullptr) return kEnds;
      return kText;
    }
    // Stepping by whole characters keeps key from matching across two of them, on the trail byte
    // of one and the lead byte of the next.
    c += IsLead(u) && c + 2 <= textEnd ? 2 : 1;
  }
  return kNothing;
}

}  // namespace

std::string MakeAssocLineIndex(const std::string& table, const std::string& assocIndex, size_t minRange) {
  std::map<std::string, std::pair<size_t, size_t>> ranges;  // first line of each key
  size_t p = 0;
  while (p < assocIndex.size()) {
    size_t lf = assocIndex.find("\r\n", p);
    if (lf == std::string::npos) break;
    std::string line = assocIndex.substr(p, lf - p);
    p = lf + 2;
    size_t b = line.find(' ');
    size_t b2 = b == std::string::npos ? b : line.find(' ', b + 1);
    // The key has to be whole two-byte characters, hence the even length.
    if (b == std::string::npos || b == 0 || b % 2 != 0 || b2 == std::string::npos) continue;
    std::string key = line.substr(0, b);
    size_t start = strtoul(line.c_str() + b + 1, nullptr, 10);
    size_t end = strtoul(line.c_str() + b2 + 1, nullptr, 10);
    if (ranges.count(key) == 0) ranges[key] = {start, end};
  }
  std::string out = "size " + std::to_string(table.size()) + "\r\n";
  for (const auto& r : ranges) {
    size_t start = r.second.first, end = r.second.second;
    // The clamp is for the walk; the output line repeats START and END as they were read.
    if (end > table.size()) end = table.size();
    if (end <= start || end - start < minRange) continue;
    std::vector<size_t> lines;
    size_t at = start;
    while (at < end && lines.size() < size_t(kMaxTexts)) {
      size_t next = end;
      Result result = ReadLine(table, at, end, r.first, &next);
      if (result == kEnds) break;
      if (result == kText) lines.push_back(at);
      at = next;
    }
    out += r.first + ' ' + std::to_string(r.second.first) + ' ' + std::to_string(r.second.second);
    for (size_t l : lines) out += ' ' + std::to_string(l);
    out += "\r\n";
  }
  return out;
}
