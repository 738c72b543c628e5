/*
 * Verifies finished dictionary files byte by byte and reports the first broken rule with its file,
 * line and byte. Checker parses the table into lines_, and its later checks read their line
 * positions from there, so ReadTable has to run before them. A broken rule throws CheckFailure,
 * which leaves the nested loops at once and becomes a CheckResult in CheckDictionary or
 * CheckFinerIndex. CheckFirstSyllables stands apart: it scans the table itself, passes over lines
 * it cannot split, and compares codes with readings instead of offsets with line starts.
 */
#include "tools/dict/dict_check.h"

#include <map>
#include <unordered_set>
#include <vector>

#include "tools/dict/dict_text.h"

namespace dict {
namespace {

const size_t kMaxCodeLetters = 15;
// Counted in characters, not bytes: 31 two-byte characters take 62 bytes and still pass.
const size_t kMaxTextUnits = 31;
// The largest 15-digit number is far below 2^64, so Number can add up digits in a 64-bit size_t
// without an overflow test.
const size_t kMaxNumberChars = 15;

struct CheckFailure {
  std::string message;
};

// Never returns, so the code after a failed test may rely on the tested condition. Lines are
// counted from 1, bytes from 0.
[[noreturn]] void Fail(const std::string& file, size_t line, size_t byte, const std::string& rule, const std::string& what) {
  throw CheckFailure{file + " line " + std::to_string(line) + " (byte " + std::to_string(byte) + "): " + rule + ": " + what};
}

// One parsed table line. The next of a line equals the start of the following one, and for the
// last line it is the table's size.
struct TableLine {
  size_t start;    // first byte
  size_t next;     // first byte of the next line
  std::string code;
  bool crlf;
};

// Counts the characters of GBK text; -1 when a byte sequence is not GBK.
long GbkUnits(const std::string& s, size_t from, size_t to) {
  long units = 0;
  // An ASCII byte and a two-byte character each count as one unit, so "a中" is 3 bytes but 2 units.
  for (size_t i = from; i < to; ++units) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      // Control characters are refused, which also catches a stray CR or tab in the middle of a
      // text.
      if (c < 0x20 || c == 0x7F) return -1;
      ++i;
    } else {
      // The second byte must lie before the limit, so a character cut in half at the end of a
      // field is an error and is not completed from the line end.
      if (c < 0x81 || c > 0xFE || i + 1 >= to) return -1;
      unsigned char t = static_cast<unsigned char>(s[i + 1]);
      // Second bytes start at 0x40. A blank, CR, LF or digit is therefore never half of a
      // character, which is why the parsers here can search for those bytes directly.
      if (t < 0x40 || t > 0xFE || t == 0x7F) return -1;
      i += 2;
    }
  }
  return units;
}

std::string Show(const std::string& s) { return "\"" + s + "\""; }

// Good for one run per object: ReadTable appends to lines_ and does not clear it first.
class Checker {
 public:
  Checker(const std::string& table, const std::string& prefixIndex, const std::string& assocIndex, const std::string& tableName,
          const std::string& prefixName, const std::string& assocName)
      : table_(table), prefix_(prefixIndex), assoc_(assocIndex), tableName_(tableName), prefixName_(prefixName), assocName_(assocName) {}

  // The three checks after ReadTable share nothing but the parsed lines, so their order only
  // decides which fault is reported first.
  void Run() {
    ReadTable();
    CheckGrouping();
    CheckPrefixIndex();
    CheckAssocIndex();
  }

  // prefix_ holds the finer index here; assoc_ is unused.
  void RunFiner() {
    // CheckGrouping is not run here; CheckFinerIndex finds the three-letter prefixes that resume
    // by itself.
    ReadTable();
    CheckFinerIndex();
  }

 private:
  void ReadTable() {
    size_t pos = 0;
    while (pos < table_.size()) {
      size_t lineNo = lines_.size() + 1;
      size_t lf = table_.find('\n', pos);
      if (lf == std::string::npos) Fail(tableName_, lineNo, pos, "line format", "the last line has no line end");
      // The test lf > pos keeps an empty line from looking at the byte before its own start.
      bool crlf = lf > pos && table_[lf - 1] == '\r';
      size_t end = crlf ? lf - 1 : lf;
      size_t blank = table_.find(' ', pos);
      // The search for the blank is not limited to this line, so a blank found beyond the end
      // belongs to a later line and counts as missing.
      if (blank == std::string::npos || blank > end) Fail(tableName_, lineNo, pos, "line format", "no blank between code and text");
      std::string code = table_.substr(pos, blank - pos);
      if (code.empty() || code.size() > kMaxCodeLetters || code.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
        Fail(tableName_, lineNo, pos, "line format", "the code " + Show(code) + " is not 1 to 15 lowercase letters");
      if (blank + 1 >= end) Fail(tableName_, lineNo, pos, "line format", "empty text");
      // A blank is valid ASCII and would pass GbkUnits as part of the text, so a second one has to
      // be refused here. Blanks further inside the text are allowed.
      if (table_[blank + 1] == ' ') Fail(tableName_, lineNo, pos, "line format", "more than one blank after the code");
      long units = GbkUnits(table_, blank + 1, end);
      if (units < 0) Fail(tableName_, lineNo, pos, "line format", "the text is not GBK text");
      if (size_t(units) > kMaxTextUnits) Fail(tableName_, lineNo, pos, "line format", "the text is longer than 31 characters");
      lines_.push_back(TableLine{pos, lf + 1, code, crlf});
      pos = lf + 1;
    }
    if (lines_.empty()) Fail(tableName_, 1, 0, "line format", "the table is empty");
  }

  // Every prefix of every code: its lines form one run. A prefix starts a
  // run where it differs from the line before; starting one twice is the fault.
  void CheckGrouping() {
    // Holds every prefix that has begun a run so far. With the codes ab, abc, b, abd the first
    // three lines insert a, ab, abc and b; abd shares nothing with b, so it tries to insert a
    // again and fails.
    std::unordered_set<std::string> started;
    started.reserve(lines_.size() * 4);
    std::map<std::string, size_t> firstLine;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const std::string& code = lines_[i].code;
      size_t common = 0;
      if (i > 0) {
        const std::string& prev = lines_[i - 1].code;
        while (common < code.size() && common < prev.size() && code[common] == prev[common]) ++common;
      }
      // Prefixes up to the common length continue the run of the line before and are skipped; only
      // longer ones start here. A code equal to the one above starts none.
      for (size_t k = common + 1; k <= code.size(); ++k) {
        if (!started.insert(code.substr(0, k)).second)
          Fail(tableName_, i + 1, lines_[i].start, "prefix grouping",
               "the lines beginning with " + Show(code.substr(0, k)) + " resume here after other codes");
      }
    }
  }

  // Binary search over the line starts, which ReadTable stores in ascending order. Returns
  // lines_.size() when no line starts at or after the offset.
  size_t LineAt(size_t offset) const {
    size_t lo = 0, hi = lines_.size();
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (lines_[mid].start < offset) lo = mid + 1;
      else hi = mid;
    }
    return lo;  // index of the line starting at offset, or the first after it
  }
  bool IsLineStart(size_t offset) const {
    // The table's size counts as a line start, so that an end offset can point just past the last
    // line.
    if (offset == table_.size()) return true;
    size_t i = LineAt(offset);
    return i < lines_.size() && lines_[i].start == offset;
  }

  struct IndexLine {
    std::string key;
    size_t offset;
    size_t lineNo, byte;
  };

  // Reads a decimal number of at most 15 characters (leading blanks allowed)
  // from s[from, to); false when there is none or something else follows.
  static bool Number(const std::string& s, size_t from, size_t to, bool leadingBlanks, size_t* value) {
    // The limit covers leading blanks as well as digits. The subtraction is unsigned, so callers
    // must pass from no greater than to.
    if (to - from > kMaxNumberChars) return false;
    size_t i = from;
    if (leadingBlanks)
      while (i < to && s[i] == ' ') ++i;
    // Reached with nothing left when the field is empty or all blanks; that is no number, not
    // zero.
    if (i == to) return false;
    size_t v = 0;
    for (; i < to; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      v = v * 10 + size_t(s[i] - '0');
    }
    *value = v;
    return true;
  }

  // Works in stages that build on each other: parse the lines, prove the keys unique, prove the
  // offsets ascending line starts, then derive each key's range and compare it with the table.
  void CheckPrefixIndex() {
    std::vector<IndexLine> index;
    size_t pos = 0;
    while (pos < prefix_.size()) {
      size_t lineNo = index.size() + 1;
      size_t lf = prefix_.find('\n', pos);
      if (lf == std::string::npos) Fail(prefixName_, lineNo, pos, "index format", "the last line has no line end");
      size_t end = lf > pos && prefix_[lf - 1] == '\r' ? lf - 1 : lf;
      // Guarantees that the three key bytes and at least one byte of number exist before they are
      // read.
      if (end - pos < 4) Fail(prefixName_, lineNo, pos, "index format", "a line needs a 3-byte key and a number");
      std::string key = prefix_.substr(pos, 3);
      bool one = key[1] == ' ' && key[2] == ' ' && key[0] >= 'a' && key[0] <= 'z';
      bool two = key[0] >= 'a' && key[0] <= 'z' && key[1] >= 'a' && key[1] <= 'z' && key[2] == ' ';
      if (!one && !two) Fail(prefixName_, lineNo, pos, "index format", "the key " + Show(key) + " is not \"x  \" or \"xy \"");
      size_t offset = 0;
      if (!Number(prefix_, pos + 3, end, true, &offset))
        Fail(prefixName_, lineNo, pos, "index format", "the key " + Show(key) + " is not followed by a decimal offset of at most 15 characters");
      index.push_back(IndexLine{key, offset, lineNo, pos});
      pos = lf + 1;
    }
    // The engine takes the first occurrence of a key's bytes anywhere.
    std::map<std::string, size_t> seen;
    for (const IndexLine& l : index) {
      if (!seen.emplace(l.key, l.lineNo).second)
        Fail(prefixName_, l.lineNo, l.byte, "index key unique", "the key " + Show(l.key) + " is also on line " + std::to_string(seen[l.key]));
      // Uniqueness among keys is not enough. A line "ab " with a blank-padded number contains "b
      // " from its second byte on, so a later line for "b  " would be found there first.
      if (prefix_.find(l.key) != l.byte)
        Fail(prefixName_, l.lineNo, l.byte, "index key unique", "the bytes of the key " + Show(l.key) + " occur earlier in the index");
    }
    for (size_t i = 0; i < index.size(); ++i) {
      const IndexLine& l = index[i];
      if (l.offset > table_.size() || !IsLineStart(l.offset))
        Fail(prefixName_, l.lineNo, l.byte, "index offset", "the offset " + std::to_string(l.offset) + " of " + Show(l.key) + " is not a line start of the table");
      // Equal offsets are allowed and give the earlier key an empty range. Ascending order is what
      // lets the next line's offset serve as the end of a range.
      if (i > 0 && l.offset < index[i - 1].offset)
        Fail(prefixName_, l.lineNo, l.byte, "index order", "the offset of " + Show(l.key) + " is before that of the line above");
    }
    // Each key's range, from its offset to the next line's, is its block.
    std::map<std::string, std::pair<size_t, size_t>> ranges;
    for (size_t i = 0; i < index.size(); ++i) {
      size_t end = i + 1 < index.size() ? index[i + 1].offset : table_.size();
      // The key is stored without its padding blanks, so "a  " becomes a and "ab " becomes ab, the
      // form in which the table lines look it up.
      ranges[index[i].key.substr(0, index[i].key.find(' '))] = {index[i].offset, end};
    }
    for (size_t li = 0; li < lines_.size(); ++li) {
      const TableLine& line = lines_[li];
      // A one-letter code is looked up under its own letter, any longer one under its first two: a
      // under a, abc under ab.
      std::string prefix = line.code.substr(0, line.code.size() == 1 ? 1 : 2);
      auto it = ranges.find(prefix);
      if (it == ranges.end())
        Fail(tableName_, li + 1, line.start, "index missing key", "no index line for the prefix " + Show(prefix));
      if (line.start < it->second.first || line.start >= it->second.second)
        Fail(tableName_, li + 1, line.start, "index block end",
             "the line lies outside the range " + std::to_string(it->second.first) + ".." + std::to_string(it->second.second) + " of " +
                 Show(prefix));
    }
    // And nothing else lies in a range: one-letter ranges hold only that
    // letter's own code, two-letter ranges only codes of their prefix.
    for (size_t i = 0; i < index.size(); ++i) {
      const IndexLine& l = index[i];
      std::string prefix = l.key.substr(0, l.key.find(' '));
      auto range = ranges[prefix];
      for (size_t li = LineAt(range.first); li < lines_.size() && lines_[li].start < range.second; ++li) {
        const std::string& code = lines_[li].code;
        // A one-letter key needs an exact match, because ab also begins with a but has a key of
        // its own.
        bool belongs = prefix.size() == 1 ? code == prefix : code.size() >= 2 && code.compare(0, 2, prefix) == 0;
        if (!belongs)
          Fail(prefixName_, l.lineNo, l.byte, "index block end",
               "the range of " + Show(l.key) + " runs on to table line " + std::to_string(li + 1) + " with the code " + Show(code));
      }
    }
  }

  void CheckAssocIndex() {
    struct AssocLine {
      std::string key;
      size_t start, end, lineNo, byte;
    };
    std::vector<AssocLine> assoc;
    size_t pos = 0;
    while (pos < assoc_.size()) {
      size_t lineNo = assoc.size() + 1;
      size_t crlf = assoc_.find("\r\n", pos);
      size_t lf = assoc_.find('\n', pos);
      // The first CR LF must end at the first LF. A line closed by a bare LF would otherwise be
      // joined with the one after it.
      if (lf == std::string::npos || crlf == std::string::npos || crlf + 1 != lf)
        Fail(assocName_, lineNo, pos, "association format", "the line does not end in CR LF");
      size_t b1 = assoc_.find(' ', pos);
      // When no first blank exists the second search is skipped, since npos + 1 wraps to 0 and
      // would search from the top of the file.
      size_t b2 = b1 == std::string::npos ? b1 : assoc_.find(' ', b1 + 1);
      if (b1 == std::string::npos || b2 == std::string::npos || b2 > crlf)
        Fail(assocName_, lineNo, pos, "association format", "expected \"key start end\"");
      std::string key = assoc_.substr(pos, b1 - pos);
      // Half as many units as bytes is possible only if every character takes two bytes: "ab" has
      // an even length but 2 units instead of 1. Invalid GBK gives -1 and fails too.
      if (key.empty() || key.size() % 2 != 0 || GbkUnits(key, 0, key.size()) != long(key.size() / 2))
        Fail(assocName_, lineNo, pos, "association format", "the key is not GBK characters of two bytes");
      size_t start = 0, end = 0;
      if (!Number(assoc_, b1 + 1, b2, false, &start) || !Number(assoc_, b2 + 1, crlf, false, &end))
        Fail(assocName_, lineNo, pos, "association format", "start and end must be decimal offsets of at most 15 digits");
      assoc.push_back(AssocLine{key, start, end, lineNo, pos});
      pos = crlf + 2;
    }
    // The engine takes the first line whose key field ends in the key at an
    // even distance: the key itself or an even tail of a longer key.
    std::map<std::string, size_t> firstMatch;
    // Enters every even tail of every key, and emplace keeps the earliest line. If one line has a
    // key of two characters XY and a later one has Y, Y is already taken by the first, so the
    // later line could never be reached.
    for (size_t i = 0; i < assoc.size(); ++i)
      for (size_t e = 0; e < assoc[i].key.size(); e += 2) firstMatch.emplace(assoc[i].key.substr(e), i);
    for (size_t i = 0; i < assoc.size(); ++i) {
      const AssocLine& a = assoc[i];
      size_t first = firstMatch[a.key];
      if (first != i)
        Fail(assocName_, a.lineNo, a.byte, "association key unique", "the key is found first on line " + std::to_string(assoc[first].lineNo));
      if (a.end <= a.start)
        Fail(assocName_, a.lineNo, a.byte, "association range", "the end " + std::to_string(a.end) + " is not after the start " + std::to_string(a.start));
      if (a.end > table_.size())
        Fail(assocName_, a.lineNo, a.byte, "association range", "the end " + std::to_string(a.end) + " lies beyond the table");
      // Checked before the loop below, so that LineAt lands exactly on the first line of the
      // range.
      if (!IsLineStart(a.start) || !IsLineStart(a.end))
        Fail(assocName_, a.lineNo, a.byte, "association range", "start and end must be line starts of the table");
      for (size_t li = LineAt(a.start); li < lines_.size() && lines_[li].start < a.end; ++li)
        if (!lines_[li].crlf)
          Fail(assocName_, a.lineNo, a.byte, "association range", "table line " + std::to_string(li + 1) + " in the range does not end in CR LF");
    }
  }

  // A decimal number of 1 to 10 digits that fits 32 bits, as the engine
  // reads the finer index's numbers; *pos moves past it.
  static bool Number32(const std::string& s, size_t* pos, size_t to, size_t* value) {
    // Reading stops after 11 digits: enough to notice that a number is too long, too few to
    // overflow 64 bits. 4294967295 is accepted and 4294967296 refused. On failure *pos and *value
    // keep their old values.
    size_t i = *pos, v = 0;
    while (i < to && i - *pos < 11 && s[i] >= '0' && s[i] <= '9') v = v * 10 + size_t(s[i++] - '0');
    if (i == *pos || i - *pos > 10 || v > 0xFFFFFFFFu) return false;
    *pos = i;
    *value = v;
    return true;
  }

  // First derives the true byte range of each three-letter prefix from the table, then holds each
  // index line against it. Only lines present in the index are judged; a prefix without a line is
  // accepted.
  void CheckFinerIndex() {
    const std::string& finer = prefix_;
    const std::string& name = prefixName_;
    if (finer.find('\0') != std::string::npos) Fail(name, 1, finer.find('\0'), "finer format", "the file holds a NUL byte");
    // The run of lines of each three-letter prefix (one run each: a prefix
    // met again after other codes has none).
    std::map<std::string, std::pair<size_t, size_t>> runs;
    std::map<std::string, size_t> resumed;  // prefix -> table line where it resumes
    std::string current;
    for (size_t i = 0; i < lines_.size(); ++i) {
      // Codes of one or two letters give an empty key, which ends the current run. With abc, ab,
      // abcd the third line therefore resumes abc after a break.
      std::string key = lines_[i].code.size() >= 3 ? lines_[i].code.substr(0, 3) : std::string();
      if (!key.empty()) {
        if (key != current) {
          // Only the first resumption is remembered, for the message. The run is then overwritten,
          // which does no harm because a resumed prefix is refused whatever its range.
          if (runs.count(key) != 0) resumed.emplace(key, i + 1);
          runs[key] = {lines_[i].start, lines_[i].next};
        } else {
          runs[key].second = lines_[i].next;
        }
      }
      current = key;
    }
    size_t pos = 0;
    std::string last;
    for (size_t lineNo = 1; pos < finer.size(); ++lineNo) {
      size_t lf = finer.find('\n', pos);
      if (lf == std::string::npos) Fail(name, lineNo, pos, "finer format", "the last line has no line end");
      size_t end = lf > pos && finer[lf - 1] == '\r' ? lf - 1 : lf;
      size_t p = pos, a = 0, b = 0;
      if (lineNo == 1) {
        p += 5;
        // The tests run left to right: the number is read only once "size " has matched, so p
        // cannot lie beyond the end of the line.
        if (finer.compare(pos, 5, "size ") != 0 || !Number32(finer, &p, end, &a) || p != end)
          Fail(name, lineNo, pos, "finer format", "the first line is not \"size N\" with N the table's size in bytes");
        // Ties the index to one table: a size that differs means the offsets were made for other
        // bytes.
        if (a != table_.size())
          Fail(name, lineNo, pos, "finer size",
               "it names a table of " + std::to_string(a) + " bytes, not " + std::to_string(table_.size()));
        pos = lf + 1;
        continue;
      }
      std::string key = end - pos >= 3 ? finer.substr(pos, 3) : std::string();
      bool ok = key.size() == 3 && key.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
      p = pos + 3;
      // Exactly one blank stands before each number, as Number32 skips none. A line shorter than
      // three letters has already cleared ok, so the position p past its end is never used.
      ok = ok && p < end && finer[p++] == ' ' && Number32(finer, &p, end, &a);
      ok = ok && p < end && finer[p++] == ' ' && Number32(finer, &p, end, &b) && p == end;
      if (!ok) Fail(name, lineNo, pos, "finer format", "expected three lowercase letters, a start and an end, each of at most 10 digits");
      // Strictly ascending, which rules out duplicates as well. All keys have three lowercase
      // letters, so comparing bytes gives letter order.
      if (!last.empty() && key <= last)
        Fail(name, lineNo, pos, "finer order", "the key " + Show(key) + " does not come after " + Show(last));
      last = key;
      if (a >= b || b > table_.size())
        Fail(name, lineNo, pos, "finer range", "the range " + std::to_string(a) + ".." + std::to_string(b) + " of " + Show(key) +
                                                    " is empty or runs beyond the table");
      auto run = runs.find(key);
      // The range must match the run exactly, with the end exclusive. If abc fills bytes 0 to 9
      // and abcd bytes 10 to 19, the only valid line is "abc 0 20".
      if (run == runs.end() || resumed.count(key) != 0 || run->second != std::make_pair(a, b))
        Fail(name, lineNo, pos, "finer range",
             "the range " + std::to_string(a) + ".." + std::to_string(b) + " is not the lines beginning with " + Show(key) +
                 (run == runs.end() ? " (no code begins with it)"
                  : resumed.count(key) != 0
                      ? " (they resume at table line " + std::to_string(resumed[key]) + ")"
                      : " (they are " + std::to_string(run->second.first) + ".." + std::to_string(run->second.second) + ")"));
      pos = lf + 1;
    }
    // An empty file never enters the loop, so the missing size line has to be caught here.
    if (finer.empty()) Fail(name, 1, 0, "finer format", "the file is empty");
  }

  // References, not copies: the three strings must outlive the checker. Both callers use it as a
  // temporary within one statement.
  const std::string& table_;
  const std::string& prefix_;
  const std::string& assoc_;
  std::string tableName_, prefixName_, assocName_;
  // In table order and without gaps, covering the whole table once ReadTable returns. LineAt
  // depends on this order.
  std::vector<TableLine> lines_;
};

}  // namespace

CheckResult CheckFinerIndex(const std::string& table, const std::string& finerIndex, const std::string& tableName,
                            const std::string& finerName) {
  CheckResult result;
  try {
    const std::string none;
    Checker(table, finerIndex, none, tableName, finerName, none).RunFiner();
  } catch (const CheckFailure& f) {
    result.ok = false;
    result.message = f.message;
  }
  return result;
}

CheckResult CheckDictionary(const std::string& table, const std::string& prefixIndex, const std::string& assocIndex, const std::string& tableName,
                            const std::string& prefixName, const std::string& assocName) {
  CheckResult result;
  try {
    Checker(table, prefixIndex, assocIndex, tableName, prefixName, assocName).Run();
  } catch (const CheckFailure& f) {
    result.ok = false;
    result.message = f.message;
  }
  return result;
}

namespace {

// Compares letters only and does not split the code into syllables, so the code xian also passes
// for the reading xi.
bool BeginsWith(const std::string& code, const std::string& reading) {
  if (code.compare(0, reading.size(), reading) == 0) return true;
  if (reading != "lve" && reading != "nve") return false;
  // The table may spell lve and nve as lue and nue, so a code beginning with lue is accepted for
  // the reading lve.
  return code.compare(0, 3, reading.substr(0, 1) + "ue") == 0;
}

// The code spells the reading from its first syllable on, or is its initials.
bool UnderReading(const std::string& code, const std::vector<std::string>& reading) {
  // An empty first syllable would count as a prefix of every code and let anything pass.
  if (reading.empty() || reading[0].empty()) return false;
  if (BeginsWith(code, reading[0])) return true;
  // Initials have one letter per syllable, so zg fits zhong guo, while a code of any other length
  // cannot be initials.
  if (code.size() != reading.size()) return false;
  for (size_t i = 0; i < code.size(); ++i)
    if (reading[i].empty() || reading[i][0] != code[i]) return false;
  return true;
}

}  // namespace

// Stops at the first entry whose code fits none of its text's readings. Texts missing from
// readingsOf are passed over, since there is nothing to compare them with.
CheckResult CheckFirstSyllables(const std::string& table, const TextReadings& readingsOf, const std::string& tableName) {
  CheckResult result;
  size_t line = 0;
  for (size_t pos = 0; pos < table.size();) {
    size_t end = table.find('\n', pos);
    // A last line without a line end is still checked; pos then moves past the table's size and
    // the loop ends.
    if (end == std::string::npos) end = table.size();
    std::string text = table.substr(pos, end - pos);
    size_t start = pos;
    pos = end + 1;
    ++line;
    // The CR must go before the lookup, or the text of a CR LF line would match no key.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    size_t blank = text.find(' ');
    if (blank == std::string::npos) continue;  // not an entry: the other checks judge it
    std::string code = text.substr(0, blank);
    auto it = readingsOf.find(text.substr(blank + 1));
    if (it == readingsOf.end()) continue;
    bool ok = false;
    // One fitting reading is enough, as a text may have several. A text listed with no readings at
    // all fails.
    for (const std::vector<std::string>& r : it->second) ok = ok || UnderReading(code, r);
    if (!ok) {
      std::string utf8;
      // The lookup uses the GBK bytes, but the message shows the text in UTF-8.
      if (!GbkToUtf8(text.substr(blank + 1), &utf8)) utf8 = "(not GBK)";
      result.ok = false;
      result.message = tableName + " line " + std::to_string(line) + " (byte " + std::to_string(start) +
                       "): an entry lies under a first syllable its text is never read with: \"" + code + "\" " + utf8;
      return result;
    }
  }
  return result;
}

}  // namespace dict
