// The checker on a small valid triple and on copies of it that each break
// one rule the engine relies on; the finer index, as written and broken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/dict/dict_check.h"
#include "tools/dict/finer_index.h"

namespace {

// 啊 B0A1, 爱 B0AE, 中 D6D0, 国 B9FA, 心 D0C4.
const std::string kTable =
    "a \xB0\xA1\r\n"                   // 0
    "ai \xB0\xAE\r\n"                  // 6
    "zh \xD6\xD0\r\n"                  // 13
    "zhong \xD6\xD0\r\n"               // 20
    "zhongguo \xD6\xD0\xB9\xFA\r\n"    // 30
    "zhong \xD6\xD0\xB9\xFA\r\n"       // 45
    "zhong \xD6\xD0\xD0\xC4\r\n";      // 57, ends at 69
// A one-letter key is padded with a second blank. A block runs from its own offset to the next
// key's, so the two entries at 13 leave z empty: no code in the table is the single letter z. The
// blocks are a 0 to 6, ai 6 to 13 and zh 13 to the table's end at 69. Any change to a line length
// in the table moves these offsets.
const std::string kPrefix = "a  0\r\nai 6\r\nz  13\r\nzh 13\r\n";
// The end offset is exclusive: bytes 45 to 69 are the last two table lines, the two-character
// phrases that begin with this key.
const std::string kAssoc = "\xD6\xD0 45 69\r\n";

enum Which { kInTable, kInPrefix, kInAssoc };

// Only the first occurrence of from is replaced, so it must be long enough to hit the intended
// line: "zhong " alone would hit the line at 20, not those at 45 or 57.
struct Edit {
  Which which;
  std::string from, to;
};

// One broken triple and the complaint it must cause. The edits run in order, each on the result of
// the one before.
struct Case {
  const char* name;
  std::vector<Edit> edits;
  const char* file;  // the file the message names
  const char* rule;
  const char* place;  // e.g. "line 2 "
};

void Apply(const Edit& e, std::string* table, std::string* prefix, std::string* assoc) {
  // Any value other than the first two selects the association index.
  std::string* s = e.which == kInTable ? table : e.which == kInPrefix ? prefix : assoc;
  size_t at = s->find(e.from);
  // An edit whose text is no longer in the fixture must fail here, since replace would throw on
  // npos. The assertion leaves only this function; the calling test goes on with the string
  // unedited.
  ASSERT_NE(at, std::string::npos) << e.from;
  s->replace(at, e.from.size(), e.to);
}

TEST(DictCheck, AcceptsAValidTriple) {
  dict::CheckResult r = dict::CheckDictionary(kTable, kPrefix, kAssoc);
  EXPECT_TRUE(r.ok) << r.message;
  // LF line ends in the table outside association ranges, and in the prefix index, are fine.
  std::string table = kTable, prefix = "a  0\nai 6\nz  13\nzh 13\n";
  // Dropping the CR shortens this line from 7 bytes to 6, so every later line starts one byte
  // earlier.
  table.replace(table.find("ai \xB0\xAE\r\n"), 7, "ai \xB0\xAE\n");
  // ai keeps 6, because its own start comes before the dropped byte; z and zh move from 13 to 12.
  prefix = "a  0\nai 6\nz  12\nzh 12\n";
  // The range moves from 45..69 to 44..68. Its two lines still end in CR LF, which an association
  // range requires.
  r = dict::CheckDictionary(table, prefix, "\xD6\xD0 44 68\r\n");
  EXPECT_TRUE(r.ok) << r.message;
}

TEST(DictCheck, NamesEachBrokenRuleAndItsPlace) {
  // Where an edit changes a length, a second one keeps the other offsets right, so that only the
  // intended rule breaks: with the last CR gone the table ends at 68, and the association range is
  // cut to 68 as well.
  const Case cases[] = {
      {"two blanks after the code", {{kInTable, "zhongguo ", "zhongguo  "}}, "Total_MB.txt", "line format", "line 5 (byte 30)"},
      {"capital letter in a code", {{kInTable, "ai ", "Ai "}}, "Total_MB.txt", "line format", "line 2 (byte 6)"},
      {"code of 16 letters", {{kInTable, "zhongguo ", "zhongguozhongguo "}}, "Total_MB.txt", "line format", "line 5"},
      {"line without a blank", {{kInTable, "zh \xD6\xD0", "zh\xD6\xD0"}}, "Total_MB.txt", "line format", "line 3"},
      {"text that is not GBK", {{kInTable, "ai \xB0\xAE", "ai \xFF\xFF"}}, "Total_MB.txt", "line format", "line 2"},
      {"last table line without line end", {{kInTable, "\xD0\xC4\r\n", "\xD0\xC4"}}, "Total_MB.txt", "line format", "line 7"},
      {"prefix split in two", {{kInTable, "ai \xB0\xAE\r\nzh \xD6\xD0\r\n", "zh \xD6\xD0\r\nai \xB0\xAE\r\n"}}, "Total_MB.txt",
       "prefix grouping", "line 3 (byte 13)"},
      {"code split by its longer codes", {{kInTable, "zhong \xD6\xD0\xB9\xFA\r\n", "zhongxin \xD6\xD0\xD0\xC4\r\n"}, {kInTable, "zhong \xD6\xD0\xD0\xC4\r\n", "zhonggu \xD6\xD0\xB9\xFA\r\n"}},
       "Total_MB.txt", "prefix grouping", "line 7"},
      {"duplicate index key", {{kInPrefix, "ai 6\r\n", "ai 6\r\nai 6\r\n"}}, "Total_MB.idx", "index key unique", "line 3"},
      {"index out of file order", {{kInPrefix, "a  0\r\nai 6\r\n", "ai 6\r\na  0\r\n"}}, "Total_MB.idx", "index order", "line 2"},
      {"offset inside a line", {{kInPrefix, "ai 6", "ai 7"}}, "Total_MB.idx", "index offset", "line 2"},
      {"offset beyond the table", {{kInPrefix, "zh 13", "zh 99"}}, "Total_MB.idx", "index offset", "line 4"},
      {"block begins too late", {{kInPrefix, "zh 13", "zh 20"}}, "Total_MB.txt", "index block end", "line 3 (byte 13)"},
      {"one-letter block empty, its line in the next", {{kInPrefix, "ai 6", "ai 0"}}, "Total_MB.txt", "index block end", "line 1"},
      {"one-letter range holding a longer code", {{kInPrefix, "ai 6\r\n", "ai 13\r\n"}}, "Total_MB.txt",
       "index block end", "line 2"},
      {"prefix without key", {{kInPrefix, "ai 6\r\n", ""}}, "Total_MB.txt", "index missing key", "line 2"},
      {"last index line without line end", {{kInPrefix, "zh 13\r\n", "zh 13"}}, "Total_MB.idx", "index format", "line 4"},
      {"malformed key", {{kInPrefix, "zh 13", "zH 13"}}, "Total_MB.idx", "index format", "line 4"},
      {"index number too long", {{kInPrefix, "zh 13", "zh 0000000000000013"}}, "Total_MB.idx", "index format", "line 4"},
      {"association end not after start", {{kInAssoc, "45 69", "45 45"}}, "findindex.idx", "association range", "line 1"},
      {"association range beyond the table", {{kInAssoc, "45 69", "45 90"}}, "findindex.idx", "association range", "line 1"},
      {"association start inside a line", {{kInAssoc, "45 69", "46 69"}}, "findindex.idx", "association range", "line 1"},
      {"association end inside a line", {{kInAssoc, "45 69", "45 60"}}, "findindex.idx", "association range", "line 1"},
      {"association range over a bare LF line", {{kInTable, "\xD0\xC4\r\n", "\xD0\xC4\n"}, {kInAssoc, "45 69", "45 68"}}, "findindex.idx",
       "association range", "line 1"},
      {"association line ending in bare LF", {{kInAssoc, "69\r\n", "69\n"}}, "findindex.idx", "association format", "line 1"},
      {"association key of odd length", {{kInAssoc, "\xD6\xD0 45", "\xD6 45"}}, "findindex.idx", "association format", "line 1"},
      {"association line without end offset", {{kInAssoc, "45 69", "45"}}, "findindex.idx", "association format", "line 1"},
      {"duplicate association key", {{kInAssoc, "\xD6\xD0 45 69\r\n", "\xD6\xD0 45 69\r\n\xD6\xD0 45 57\r\n"}}, "findindex.idx",
       "association key unique", "line 2"},
      {"key hidden by a longer key's tail", {{kInAssoc, "\xD6\xD0 45 69\r\n", "\xB9\xFA\xD6\xD0 45 57\r\n\xD6\xD0 45 69\r\n"}}, "findindex.idx",
       "association key unique", "line 2"},
  };
  for (const Case& c : cases) {
    // Fresh copies for each case, so no edit carries over into the next.
    std::string table = kTable, prefix = kPrefix, assoc = kAssoc;
    for (const Edit& e : c.edits) Apply(e, &table, &prefix, &assoc);
    dict::CheckResult r = dict::CheckDictionary(table, prefix, assoc);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.message.find(std::string(c.file) + " "), 0u) << c.name << ": " << r.message;
    // The colons on both sides pin the whole rule name, so the same words inside the explanation
    // do not count.
    EXPECT_NE(r.message.find(std::string(": ") + c.rule + ": "), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find(c.place), std::string::npos) << c.name << ": " << r.message;
  }
}

TEST(DictCheck, TheFinerIndexAsWrittenFollowsItsRules) {
  // Every block counts as big here: "zho" holds lines 4 to 7.
  std::string finer = dict::MakeFinerIndex(kTable, 0);
  // The range starts at 20, not 13: the line "zh" at 13 has only two letters and so no
  // three-letter prefix.
  EXPECT_EQ(finer, "size 69\r\nzho 20 69\r\n");
  dict::CheckResult r = dict::CheckFinerIndex(kTable, finer);
  EXPECT_TRUE(r.ok) << r.message;
  // Blocks under the default size get no line: the size line alone is valid.
  EXPECT_EQ(dict::MakeFinerIndex(kTable), "size 69\r\n");
  // The same table passes with and without its zho line, so leaving a block out is not an error to
  // the checker.
  r = dict::CheckFinerIndex(kTable, "size 69\r\n");
  EXPECT_TRUE(r.ok) << r.message;
  // The engine reads LF line ends as well.
  r = dict::CheckFinerIndex(kTable, "size 69\nzho 20 69\n");
  EXPECT_TRUE(r.ok) << r.message;
  // A prefix whose lines do not stand together gets no line.
  const std::string split = "zha \xD6\xD0\r\nzho \xD6\xD0\r\nzha \xB9\xFA\r\nzhu \xD0\xC4\r\n";
  // Each line here is 8 bytes. zha stands at 0 and again at 16 with zho between, so it is left
  // out, while zho and zhu keep their ranges.
  EXPECT_EQ(dict::MakeFinerIndex(split, 0), "size " + std::to_string(split.size()) + "\r\nzho 8 16\r\nzhu 24 32\r\n");
}

TEST(DictCheck, NamesEachBrokenRuleOfTheFinerIndex) {
  // Several entries break more than one rule and so fix which is reported: zha after zho is also a
  // prefix no code has, yet the order is named. The size of eleven digits still equals 69, so its
  // length alone is refused, and 4294967296 is 2 to the 32nd, one past the largest 32-bit number.
  const struct {
    const char* name;
    // A std::string rather than a pointer, because one case holds a NUL that would end a C string
    // early.
    std::string finer;
    const char* rule;
    const char* place;
  } cases[] = {
      {"empty file", "", "finer format", "line 1 (byte 0)"},
      {"another table's size", "size 70\r\nzho 20 69\r\n", "finer size", "line 1"},
      {"no size line", "zho 20 69\r\n", "finer format", "line 1"},
      {"size of eleven digits", "size 00000000069\r\n", "finer format", "line 1"},
      {"last line without line end", "size 69\r\nzho 20 69", "finer format", "line 2 (byte 9)"},
      {"capital letter", "size 69\r\nzHo 20 69\r\n", "finer format", "line 2"},
      {"key of two letters", "size 69\r\nzh 13 69\r\n", "finer format", "line 2"},
      {"no end", "size 69\r\nzho 20\r\n", "finer format", "line 2"},
      {"two blanks", "size 69\r\nzho  20 69\r\n", "finer format", "line 2"},
      {"something after the end", "size 69\r\nzho 20 69 x\r\n", "finer format", "line 2"},
      {"number beyond 32 bits", "size 69\r\nzho 20 4294967296\r\n", "finer format", "line 2"},
      {"a NUL", "size 69\r\nzho 20 69\r\n" + std::string(1, '\0'), "finer format", "line 1"},
      {"keys out of order", "size 69\r\nzho 20 69\r\nzha 20 69\r\n", "finer order", "line 3"},
      {"a key twice", "size 69\r\nzho 20 69\r\nzho 20 69\r\n", "finer order", "line 3"},
      {"empty range", "size 69\r\nzho 20 20\r\n", "finer range", "line 2"},
      {"range beyond the table", "size 69\r\nzho 20 70\r\n", "finer range", "line 2"},
      {"range starting inside a line", "size 69\r\nzho 21 69\r\n", "finer range", "line 2"},
      {"range leaving out the last line", "size 69\r\nzho 20 57\r\n", "finer range", "line 2"},
      {"range taking in the line before", "size 69\r\nzho 13 69\r\n", "finer range", "line 2"},
      {"prefix no code has", "size 69\r\nzhu 20 69\r\n", "finer range", "line 2"},
  };
  for (const auto& c : cases) {
    dict::CheckResult r = dict::CheckFinerIndex(kTable, c.finer);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.message.find("Total_MB.id3 "), 0u) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find(std::string(": ") + c.rule + ": "), std::string::npos) << c.name << ": " << r.message;
    EXPECT_NE(r.message.find(c.place), std::string::npos) << c.name << ": " << r.message;
  }
  // A prefix whose lines resume after other codes has no range to give.
  const std::string split = "zha \xD6\xD0\r\nzho \xD6\xD0\r\nzha \xB9\xFA\r\n";
  // The size is right and 0..8 covers one whole zha line, so what fails is the second zha line at
  // byte 16, outside the range.
  dict::CheckResult r = dict::CheckFinerIndex(split, "size 24\r\nzha 0 8\r\n");
  EXPECT_FALSE(r.ok);
  // The message must point to the table line where the prefix comes back, not just to the index
  // line.
  EXPECT_NE(r.message.find("resume at table line 3"), std::string::npos) << r.message;
}

}  // namespace
