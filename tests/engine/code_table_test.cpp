// Prefix index lookups, range reads and the cursor, on small tables.
#include <algorithm>
#include <string>
#ifndef _WIN32
#include <fcntl.h>
#endif
#include <vector>

#include "tests/support/engine_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The example of the index format: "a" at 0, "aa" at 7, "ab" at 130.
std::string ExampleTable() {
  std::string t = "a x\r\nxx";         // 7 bytes: the block of a
  t += "aa y\r\n";                     // the block of aa starts at 7
  while (t.size() < 130) t += "aab z\r\n";
  t.resize(130);
  t += "ab w\r\n";
  return t;
}

struct RangeCase {
  const char* code;
  int32_t start;
  int32_t end;
};

class CodeTableTest : public EngineTest {};

TEST_F(CodeTableTest, ExampleIndexGivesEachPrefixItsBlock) {
  std::string index = "a  0\naa 7\nab 130\n";
  ASSERT_TRUE(WriteDeviceFile(kTablePath, ExampleTable()));
  ASSERT_TRUE(WriteDeviceFile(kIndexPath, index));
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  const RangeCase cases[] = {{"a", 0, 7}, {"aa", 7, 130}, {"aab", 7, 130}, {"aazz", 7, 130}, {"ab", 130, -1}};
  for (const RangeCase& c : cases) {
    int32_t start = -1, end = -1;
    EXPECT_TRUE(IndexFiles.FindPrefixRange(c.code, &start, &end)) << c.code;
    EXPECT_EQ(start, c.start) << c.code;
    EXPECT_EQ(end, c.end) << c.code;
  }
  // The block of a holds exactly bytes 0 up to 7.
  LookupCursor c = NoCursor();
  ASSERT_TRUE(CodeTable.HoldRange(0, 7, &c));
  EXPECT_EQ(TableBytes(c.rangeStart, c.rangeEnd), "a x\r\nxx");
  // The last block runs to the end of the file.
  ASSERT_TRUE(CodeTable.HoldRange(130, -1, &c));
  EXPECT_EQ(TableBytes(c.rangeStart, c.rangeEnd), "ab w\r\n");
}

TEST_F(CodeTableTest, AnIndexLongerThanItsReadsGivesTheSameRanges) {
  // The prefix index is read in pieces: its keys on either side of a
  // piece's end, and beyond what the reader holds at once, are found alike;
  // a NUL ends the index as it always did.
  std::string tail = "a  0\naa 7\nab 130\n";
  std::vector<std::string> indexes;
  // (Keys near the ends of the first piece, of the first view of it, read
  // on by 256 bytes, and of the second piece.)
  for (size_t pad : {size_t(1), size_t(2044), size_t(2045), size_t(2046), size_t(2047), size_t(2048), size_t(2297),
                     size_t(2298), size_t(2302), size_t(2303), size_t(4093), size_t(4094), size_t(4095),
                     size_t(9000)}) {
    indexes.push_back(std::string(pad - 1, '9') + "\n" + tail);
  }
  for (const std::string& index : indexes) {
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, ExampleTable()));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, index));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
    const RangeCase cases[] = {{"a", 0, 7}, {"aa", 7, 130}, {"abc", 130, -1}};
    for (const RangeCase& c : cases) {
      int32_t start = -1, end = -1;
      EXPECT_TRUE(IndexFiles.FindPrefixRange(c.code, &start, &end)) << c.code << " " << index.size();
      EXPECT_EQ(start, c.start) << c.code << " " << index.size();
      EXPECT_EQ(end, c.end) << c.code << " " << index.size();
    }
  }
  CodeTable.Close();
  ASSERT_TRUE(WriteDeviceFile(kIndexPath, std::string("a  0\naa 7\n\0ab 130\n", 18)));
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  int32_t start = -1, end = -1;
  EXPECT_TRUE(IndexFiles.FindPrefixRange("aa", &start, &end));
  EXPECT_EQ(start, 7);
  EXPECT_EQ(end, -1);
  start = end = -1;
  EXPECT_FALSE(IndexFiles.FindPrefixRange("ab", &start, &end));
}

TEST_F(CodeTableTest, IndexLineEndsAndLastLine) {
  std::string table = ExampleTable();
  struct {
    const char* name;
    std::string index;
    bool lastFound;
  } cases[] = {
      {"LF", "a  0\naa 7\nab 130\n", true},
      {"CR LF", "a  0\r\naa 7\r\nab 130\r\n", true},
      {"last line without LF", "a  0\naa 7\nab 130", false},
  };
  for (const auto& c : cases) {
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, c.index));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
    int32_t start = -1, end = -1;
    EXPECT_TRUE(IndexFiles.FindPrefixRange("aa", &start, &end)) << c.name;
    EXPECT_EQ(start, 7) << c.name;
    EXPECT_EQ(end, c.lastFound ? 130 : -1) << c.name;
    start = end = -1;
    EXPECT_EQ(IndexFiles.FindPrefixRange("ab", &start, &end), c.lastFound) << c.name;
  }
}

TEST_F(CodeTableTest, CursorGoesToFirstLineOfTheCode) {
  InstallLines({"ab x1", "ab x2", "abc y1", "abc y2", "abd z"});
  EXPECT_EQ(Lookup("abc"), 2);
  EXPECT_THAT(Candidates(), ElementsAre("y1", "y2"));
  EXPECT_EQ(Lookup("ab"), 5);
  EXPECT_THAT(Candidates(), ElementsAre("x1", "x2", "y1", "y2", "z"));
  // A code that opens its block.
  InstallLines({"abc first", "abd second"});
  EXPECT_EQ(Lookup("abc"), 1);
  EXPECT_THAT(Candidates(), ElementsAre("first"));
  // No line of the block begins with the code.
  InstallLines({"ab x1", "abd z"});
  EXPECT_EQ(Lookup("abc"), -1);
  EXPECT_THAT(Candidates(), IsEmpty());
}

TEST_F(CodeTableTest, OneLetterCodeSeesOnlyItsOwnBlock) {
  InstallLines({"n 你", "na 那", "ni 你"});
  EXPECT_EQ(Lookup("n"), 1);
  EXPECT_THAT(Candidates(), ElementsAre("你"));
  EXPECT_EQ(Lookup("ni"), 1);
  EXPECT_THAT(Candidates(), ElementsAre("你"));
}

TEST_F(CodeTableTest, ReopeningKeepsOneTableHandle) {
  InstallLines({"ni 你"});
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  EXPECT_NE(CodeTable.reader.file, InvalidFileHandle());
  CodeTable.Close();
  // Had an earlier handle stayed open, the table could not be rewritten now.
  EXPECT_TRUE(WriteDeviceFile(kTablePath, Gbk("ni 呢\r\n")));
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  EXPECT_EQ(Lookup("ni"), 1);
  EXPECT_THAT(Candidates(), ElementsAre("呢"));
#ifndef _WIN32
  // Natively, count the process's descriptors: reopening adds none.
  auto openFiles = [] {
    int n = 0;
    for (int fd = 0; fd < 1024; ++fd) n += fcntl(fd, F_GETFD) != -1;
    return n;
  };
  int before = openFiles();
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  EXPECT_EQ(openFiles(), before);
#endif
}

TEST_F(CodeTableTest, MissingFilesGiveNoCandidates) {
  // No files at all.
  EXPECT_TRUE(OpenCodeTableFiles(kTablePath));
  EXPECT_EQ(Lookup("ni"), -1);
  EXPECT_FALSE(OpenCodeTableFiles(u""));
  // Index without table: the range cannot be read.
  ASSERT_TRUE(WriteDeviceFile(kIndexPath, "ni 0\r\n"));
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  EXPECT_EQ(Lookup("ni"), -1);
  LookupCursor c = NoCursor();
  EXPECT_FALSE(CodeTable.HoldRange(0, -1, &c));
  // Table without index.
  CodeTable.Close();
  RemoveDeviceFile(kIndexPath);
  ASSERT_TRUE(WriteDeviceFile(kTablePath, Gbk("ni 你\r\n")));
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  EXPECT_EQ(Lookup("ni"), -1);
  EXPECT_THAT(Candidates(), IsEmpty());
}

// Malformed data files: every case ends in no candidates or a shorter page,
// never in a read outside a buffer (the sanitizer build checks that).
TEST_F(CodeTableTest, MalformedFilesFallBackSilently) {
  struct Case {
    const char* name;
    std::string table;
    std::string index;
    const char* code;
    std::vector<std::string> expected;
  } cases[] = {
      {"empty table and index", "", "", "ni", {}},
      {"empty table", "", "ni 0\r\n", "ni", {}},
      {"empty index", Gbk("ni 你\r\n"), "", "ni", {}},
      {"offset beyond the end", Gbk("ni 你\r\n"), "ni 500\r\nnv 900\r\n", "ni", {}},
      {"start after end", Gbk("ni 你\r\nnv 女\r\n"), "ni 8\r\nnv 2\r\n", "ni", {}},
      {"negative start", Gbk("ni 你\r\n"), "ni -5\r\n", "ni", {}},
      {"minus one start", Gbk("ni 你\r\n"), "ni -1\r\n", "ni", {}},
      {"more than 15 digits", Gbk("ni 你\r\n"), "ni 1234567890123456789\r\n", "ni", {}},
      {"only 15 characters are read", Gbk("ni 你\r\n"), "ni 0000000000000000000000007\r\n", "ni", {"你"}},
      {"huge number", Gbk("ni 你\r\n"), "ni 99999999999999\r\n", "ni", {}},
      {"end offset is garbage", Gbk("ni 你\r\n"), "ni 0\r\nnv zz\r\n", "ni", {}},
      {"leading blanks", Gbk("ni 你\r\n"), "ni    0\r\n", "ni", {"你"}},
      // A bad line is passed over and the code's other lines are still offered.
      {"line without a blank", Gbk("ni 你\r\nnibad\r\nni 呢\r\n"), "ni 0\r\n", "ni", {"你", "呢"}},
      {"last line without line end", Gbk("ni 你\r\nni 呢"), "ni 0\r\n", "ni", {"你", "呢"}},
      {"last line without line end, ending in CR", Gbk("ni 你\r\nni 呢\r"), "ni 0\r\n", "ni", {"你", "呢"}},
      {"NUL inside a line", Gbk("ni 你\r\n") + std::string("ni \0x\r\n", 7) + Gbk("ni 呢\r\n"), "ni 0\r\n",
       "ni", {"你", "呢"}},
      {"NUL inside the code", Gbk("ni 你\r\n") + std::string("n\0 x\r\n", 6) + Gbk("ni 呢\r\n"), "ni 0\r\n",
       "ni", {"你"}},
      {"empty text", Gbk("ni 你\r\nni \r\nni\r\nni 呢\r\n"), "ni 0\r\n", "ni", {"你", "呢"}},
      {"empty text before a CR LF", Gbk("ni \r\nni 呢\r\n"), "ni 0\r\n", "ni", {"呢"}},
      {"only bad lines", Gbk("ni \r\nnibad\r\n"), "ni 0\r\n", "ni", {}},
      {"index with only a key", Gbk("ni 你\r\n"), "ni", "ni", {}},
      {"index line cut in the next key", Gbk("ni 你\r\n"), "ni 0\r\nn", "ni", {"你"}},
      // The block's last line ends where the next block begins.
      {"a block ending inside a line", Gbk("ni 你\r\nni 呢nv 女\r\n"), "ni 0\r\nnv 12\r\n", "ni", {"你", "呢"}},
      {"the block after it", Gbk("ni 你\r\nni 呢nv 女\r\n"), "ni 0\r\nnv 12\r\n", "nv", {"女"}},
  };
  for (const Case& c : cases) {
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, c.table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, c.index));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
    Lookup(c.code);
    EXPECT_EQ(Candidates(), c.expected) << c.name;
  }
}

// Byte offset of line i of a table.
size_t LineOffset(const std::string& table, size_t i) {
  size_t offset = 0;
  for (size_t k = 0; k < i; ++k) offset = table.find('\n', offset) + 1;
  return offset;
}

// What a lookup must give: the consecutive lines from the first line of the
// code's two-letter block that begins with the code (one block here), but
// for texts too long for a candidate.
std::vector<std::string> Expected(const std::vector<std::string>& lines, const std::string& code, size_t skip = 0) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < lines.size() && lines[i].compare(0, code.size(), code) != 0) ++i;
  for (; i < lines.size() && lines[i].compare(0, code.size(), code) == 0 && out.size() < size_t(kPageLimit); ++i) {
    std::string text = lines[i].substr(lines[i].find(' ') + 1);
    if (Gbk(text).size() > size_t(kCandidateGbkBytes)) continue;  // no candidate
    if (skip > 0) {
      --skip;
      continue;
    }
    out.push_back(text);
  }
  return out;
}

TEST_F(CodeTableTest, LookupsAfterEarlierCodesGiveWhatAFreshLookupGives) {
  // Not sorted: longer codes before shorter ones, a code's lines apart.
  const std::vector<std::string> lines = {"zhongguo 中国", "zh 这",    "zhong 中",   "zhon 终",   "zhongguoren 中国人",
                                          "zhong 种",      "zho 着",   "zhonghua 中华", "zhu 住",   "zhong 钟",
                                          "zhongwen 中文", "zhuo 桌"};
  InstallLines(lines);
  const char* codes[] = {"zho", "zhon", "zhong", "zhongg", "zhongguo", "zhongguor", "zhongg", "zhong", "zhon",
                         "zho", "zhu",  "zhuo",  "zhuox",  "zhuoxy",   "zhuo",      "zhx",    "zhxy",  "zhongwen",
                         "zhonghua", "zhong"};
  for (const char* code : codes) {
    int fill = Lookup(code);
    std::vector<std::string> expected = Expected(lines, code);
    EXPECT_EQ(Candidates(), expected) << code;
    EXPECT_EQ(fill, expected.empty() ? -1 : int(expected.size())) << code;
  }
}

TEST_F(CodeTableTest, ABigBlockGivesEveryCodeItsLines) {
  // Some 60 KB in one block: codes begin on every side of where a read of
  // part of the block would stop.
  std::vector<std::string> lines;
  const char* words[] = {"甲", "乙", "丙", "丁", "戊"};
  for (int i = 0; i < 4000; ++i) {
    std::string code = "sh";
    for (int v = i / 40; v > 0; v /= 26) code += char('a' + v % 26);
    lines.push_back(code + " " + words[i % 5] + std::to_string(i));
  }
  lines.push_back("shzz 尾");
  InstallLines(lines);
  const char* codes[] = {"shzz", "sh", "shb", "shbc", "shd", "shzzz", "shz", "shdd", "sha", "shcd"};
  for (const char* code : codes) {
    Lookup(code);
    EXPECT_EQ(Candidates(), Expected(lines, code)) << code;
  }
  // Paging deep into the block.
  for (size_t skip : {size_t(11), size_t(25), size_t(39)}) {
    Lookup("shd", int(skip));
    EXPECT_EQ(Candidates(), Expected(lines, "shd", skip)) << skip;
  }
  // The whole range, as the range read gives it.
  int32_t start = -1, end = -1;
  ASSERT_TRUE(IndexFiles.FindPrefixRange("sh", &start, &end));
  LookupCursor c = NoCursor();
  ASSERT_TRUE(CodeTable.HoldRange(start, end, &c));
  EXPECT_EQ(TableBytes(c.rangeStart, c.rangeEnd), MakeTable(lines).table);
}

TEST_F(CodeTableTest, LinesOnEverySideOfAReadPieceBoundary) {
  // A first line long enough to end anywhere around where one read stops
  // and the next begins, then the lines sought.
  for (uint32_t boundary : {kReadPiece, kReadPiece + kPieceOverlap, 2 * kReadPiece, 2 * kReadPiece + kPieceOverlap}) {
    for (size_t length = boundary - 45; length < boundary + 45; length += 3) {
      std::vector<std::string> lines = {"sh " + std::string(length, 'x'), "shz 甲", "shzz 乙", "shzzz 丙"};
      InstallLines(lines);
      for (const char* code : {"shzzz", "shzz", "shz", "sh", "shzy", "shzzz"}) {
        Lookup(code);
        EXPECT_EQ(Candidates(), Expected(lines, code)) << length << " " << code;
      }
    }
  }
}

TEST_F(CodeTableTest, ATableOpenedAgainIsReadAfresh) {
  // The same range of a table of the same size, with other texts.
  InstallLines({"ni 你", "ni 呢"});
  EXPECT_EQ(Lookup("ni"), 2);
  InstallLines({"ni 泥", "ni 尼"});
  EXPECT_EQ(Lookup("ni"), 2);
  EXPECT_THAT(Candidates(), ElementsAre("泥", "尼"));
}

// A well-formed finer index whose ranges do not match the table: each range
// is checked against the table where it is used, and a lookup that cannot
// trust it searches the whole block instead, so nothing is hidden.
TEST_F(CodeTableTest, AFinerRangeMovedToAnotherLineHidesNothing) {
  const std::vector<std::string> lines = {"zh 这", "zha 扎", "zhang 张", "zhang 章", "zho 着", "zhong 中",
                                          "zhong 种", "zhu 住", "zhuo 桌"};
  TableFiles files = MakeTable(lines);
  auto range = [&](const char* key, size_t from, size_t to) {
    return std::string(key) + " " + std::to_string(LineOffset(files.table, from)) + " " +
           std::to_string(LineOffset(files.table, to)) + "\r\n";
  };
  std::string size = "size " + std::to_string(files.table.size()) + "\r\n";
  struct {
    const char* name;
    std::string index;
  } cases[] = {
      {"a start one line late", size + range("zha", 1, 4) + range("zho", 5, 7) + range("zhu", 7, 9)},
      {"an end one line early", size + range("zha", 1, 4) + range("zho", 4, 5) + range("zhu", 7, 9)},
      {"the last range short of the block's end", size + range("zha", 1, 4) + range("zho", 4, 7) + range("zhu", 7, 8)},
      {"a range one line late", size + range("zha", 2, 4) + range("zho", 4, 7) + range("zhu", 7, 9)},
      {"a range that takes the next one's first line", size + range("zha", 1, 5) + range("zho", 5, 7) + range("zhu", 7, 9)},
  };
  const char* codes[] = {"zho", "zhon", "zhong", "zhu", "zhuo", "zha", "zhang", "zhv", "zhx", "zh"};
  for (const auto& c : cases) {
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, files.table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, files.index));
    ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\Total_MB.id3", c.index));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
    ASSERT_TRUE(IndexFiles.HasFinerIndex()) << c.name << ": well formed, so kept";
    for (const char* code : codes) {
      Lookup(code);
      EXPECT_EQ(Candidates(), Expected(lines, code)) << c.name << ", " << code;
    }
  }
}

// The finer index of the big two-letter block sh, as the dictionary
// compiler writes it for a table sorted by code: each three-letter prefix's
// range, in order, one after the other to the block's end.
// With sorted, each range says its lines are in code order.
std::string FinerIndexOf(const TableFiles& files, const std::vector<std::string>& lines, bool sorted = false) {
  std::string out = "size " + std::to_string(files.table.size()) + "\r\n";
  size_t offset = 0, start = 0;
  std::string current;
  for (size_t i = 0; i <= lines.size(); ++i) {
    std::string key = i < lines.size() && lines[i].find(' ') >= 3 ? lines[i].substr(0, 3) : "";
    if (key != current) {
      if (!current.empty()) {
        out += current + " " + std::to_string(start) + " " + std::to_string(offset) + (sorted ? " sorted" : "") + "\r\n";
      }
      current = key;
      start = offset;
    }
    if (i < lines.size()) offset += Gbk(lines[i]).size() + 2;
  }
  return out;
}

TEST_F(CodeTableTest, APrefixNoCodeHasIsAnsweredFromTheFinerIndex) {
  // Some 110 KB in the block sh: shorter codes first, then sha, she, shi, shu.
  std::vector<std::string> lines = {"sh 甲", "sh 乙"};
  for (const char* syllable : {"sha", "she", "shi", "shu"}) {
    for (int i = 0; i < 2000; ++i) lines.push_back(std::string(syllable) + char('a' + i % 26) + " 字" + std::to_string(i));
  }
  std::sort(lines.begin() + 2, lines.end(), [](const std::string& a, const std::string& b) {
    return a.substr(0, a.find(' ')) < b.substr(0, b.find(' '));
  });
  TableFiles files = MakeTable(lines);
  const std::string finer = FinerIndexOf(files, lines);
  struct {
    const char* name;
    std::string index;
    bool vouches;  // a typo reads no more than a few pieces
  } cases[] = {
      {"every range, to the block's end", finer, true},
      // The next two letters' lines are not the block's.
      {"a range of the next two letters after them", finer + "sia 0 10\r\n", true},
      {"no finer index", "", false},
      // shv's lines would lie between shu's and the block's end.
      {"the last range short of the block's end", finer.substr(0, finer.rfind(' ')) + " " +
                                                      std::to_string(files.table.size() - 10) + "\r\n", false},
  };
  for (const auto& c : cases) {
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, files.table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, files.index));
    ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\Total_MB.id3", c.index));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
    for (const char* typo : {"shv", "shb", "shvx", "shz", "sho"}) {
      uint32_t before = CodeTable.reader.bytesRead;
      EXPECT_EQ(Lookup(typo), -1) << c.name << ", " << typo;
      uint32_t read = CodeTable.reader.bytesRead - before;
      if (c.vouches) {
        EXPECT_LE(read, 6 * (kReadPiece + kPieceOverlap)) << c.name << ", " << typo;
      }
    }
    // What is there is found all the same.
    for (const char* code : {"sh", "shaa", "shez", "shub", "shu", "shi"}) {
      Lookup(code);
      EXPECT_EQ(Candidates(), Expected(lines, code)) << c.name << ", " << code;
    }
  }
  // Lines of the two-letter code after the last range too (as the default
  // dictionary keeps its phrases for association there): still vouched.
  {
    std::vector<std::string> tailed = lines;
    tailed.push_back("sh 丙");
    tailed.push_back("sh 丁");
    TableFiles withTail = MakeTable(tailed);
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, withTail.table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, withTail.index));
    ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\Total_MB.id3", FinerIndexOf(withTail, tailed)));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
    uint32_t before = CodeTable.reader.bytesRead;
    EXPECT_EQ(Lookup("shv"), -1);
    EXPECT_LE(CodeTable.reader.bytesRead - before, 6 * (kReadPiece + kPieceOverlap));
  }
  // Rare characters of the two letters laid out between two ranges (after
  // the branch of she): still vouched, and a gap holding a longer code's
  // line is not.
  for (bool longer : {false, true}) {
    std::vector<std::string> gapped = lines;
    auto shi = std::find_if(gapped.begin(), gapped.end(), [](const std::string& l) { return l.compare(0, 3, "shi") == 0; });
    shi = gapped.insert(shi, "sh 丙");
    shi = gapped.insert(shi + 1, longer ? "shv 漏" : "sh 丁");
    TableFiles withGap = MakeTable(gapped);
    std::string index = FinerIndexOf(withGap, gapped);
    if (longer) {
      // The index as if shv had no lines: the gap between she and shi.
      size_t at = index.find("shv ");
      size_t eol = index.find("\r\n", at);
      index.erase(at, eol + 2 - at);
    }
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, withGap.table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, withGap.index));
    ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\Total_MB.id3", index));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
    uint32_t before = CodeTable.reader.bytesRead;
    if (longer) {
      Lookup("shv");
      EXPECT_EQ(Candidates(), Expected(gapped, "shv"));
    } else {
      EXPECT_EQ(Lookup("shv"), -1);
      EXPECT_LE(CodeTable.reader.bytesRead - before, 6 * (kReadPiece + kPieceOverlap));
    }
    Lookup("sh");
    EXPECT_EQ(Candidates(), Expected(gapped, "sh")) << longer;
  }
  // A block whose table has lines the index leaves out: they are found.
  std::vector<std::string> more = lines;
  more.push_back("shv 漏");
  TableFiles withMore = MakeTable(more);
  std::string size = "size " + std::to_string(withMore.table.size()) + "\r\n";
  std::string ranges = finer.substr(finer.find('\n') + 1);
  struct {
    const char* name;
    std::string index;
  } hiding[] = {
      {"shv left out", size + ranges},
      // shu's range taken on over shv's line: its last line is not shu's.
      {"shu over shv", size + ranges.substr(0, ranges.rfind(' ')) + " " + std::to_string(withMore.table.size()) + "\r\n"},
  };
  for (const auto& c : hiding) {
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, withMore.table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, withMore.index));
    ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\Total_MB.id3", c.index));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
    ASSERT_TRUE(IndexFiles.HasFinerIndex()) << c.name;
    Lookup("shv");
    EXPECT_THAT(Candidates(), ElementsAre("漏")) << c.name;
  }
  // Lines of a prefix the index leaves out between two of its ranges, where
  // a table in code order has them: the ranges no longer follow each other.
  std::vector<std::string> between = lines;
  between.insert(std::find_if(between.begin(), between.end(), [](const std::string& l) { return l.compare(0, 3, "shu") == 0; }),
                 "shj 漏");
  TableFiles withBetween = MakeTable(between);
  std::string index = FinerIndexOf(withBetween, between);
  size_t shj = index.find("shj ");
  ASSERT_NE(shj, std::string::npos);
  index.erase(shj, index.find('\n', shj) + 1 - shj);
  CodeTable.Close();
  ASSERT_TRUE(WriteDeviceFile(kTablePath, withBetween.table));
  ASSERT_TRUE(WriteDeviceFile(kIndexPath, withBetween.index));
  ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\Total_MB.id3", index));
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  ASSERT_TRUE(IndexFiles.HasFinerIndex());
  Lookup("shj");
  EXPECT_THAT(Candidates(), ElementsAre("漏"));
}

TEST_F(CodeTableTest, ARangeInCodeOrderIsHalvedToFindACode) {
  // The block sh with one big range, shu (some 150 KB), in code order.
  std::vector<std::string> lines = {"sh 甲"};
  for (const char* syllable : {"sha", "shu"}) {
    int n = syllable[2] == 'u' ? 9000 : 300;
    for (int i = 0; i < n; ++i) {
      std::string code = syllable;
      for (int v = i; v > 0 && code.size() < 8; v /= 7) code += char('a' + v % 7);
      lines.push_back(code + " 字" + std::to_string(i));
    }
  }
  std::stable_sort(lines.begin() + 1, lines.end(), [](const std::string& a, const std::string& b) {
    return a.substr(0, a.find(' ')) < b.substr(0, b.find(' '));
  });
  TableFiles files = MakeTable(lines);
  const char* codes[] = {"shu",  "shua", "shub", "shuc", "shug", "shugg", "shugf", "shuh", "shuz",  "shuab",
                         "shuba", "shucdefg", "shugggg", "shuaa", "sha", "shab", "shaz", "shuzz", "shuga", "shu"};
  for (bool sorted : {false, true}) {
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, files.table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, files.index));
    ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\Total_MB.id3", FinerIndexOf(files, lines, sorted)));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
    ASSERT_TRUE(IndexFiles.HasFinerIndex());
    uint32_t most = 0;
    for (const char* code : codes) {
      // Each as the first code after the table is opened, so that nothing
      // is known of the block yet.
      ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
      uint32_t before = CodeTable.reader.bytesRead;
      Lookup(code);
      EXPECT_EQ(Candidates(), Expected(lines, code)) << sorted << ", " << code;
      most = std::max(most, CodeTable.reader.bytesRead - before);
    }
    if (sorted) {
      EXPECT_LE(most, 10 * (kReadPiece + kPieceOverlap));
    } else {
      EXPECT_GT(most, 20 * (kReadPiece + kPieceOverlap)) << "the range is searched from its start";
    }
  }
}

TEST_F(CodeTableTest, AFinerIndexThatDoesNotFitIsPassedOver) {
  const std::vector<std::string> lines = {"zh 这", "zha 扎", "zhang 张", "zhang 章", "zho 着", "zhong 中",
                                          "zhong 种", "zhu 住", "zhuo 桌"};
  TableFiles files = MakeTable(lines);
  auto at = [&](size_t i) { return std::to_string(LineOffset(files.table, i)); };
  std::string size = "size " + std::to_string(files.table.size()) + "\r\n";
  std::string good = "zha " + at(1) + " " + at(4) + "\r\nzho " + at(4) + " " + at(7) + "\r\nzhu " + at(7) + " " +
                     at(9) + "\r\n";
  struct {
    const char* name;
    std::string index;
    bool kept;  // well formed and naming this table
  } cases[] = {
      {"fits", size + good, true},
      {"no index", "", false},
      {"another table's size", "size 99\r\n" + good, false},
      {"no size line", good, false},
      {"keys out of order", size + "zho " + at(4) + " " + at(7) + "\r\nzha " + at(1) + " " + at(4) + "\r\n", false},
      {"a key twice", size + "zha " + at(1) + " " + at(4) + "\r\nzha " + at(1) + " " + at(4) + "\r\n", false},
      {"a range on other lines", size + "zho " + at(7) + " " + at(9) + "\r\n", true},
      {"a range beyond the table", size + "zho " + at(4) + " 99999\r\n", false},
      {"an empty range", size + "zho " + at(4) + " " + at(4) + "\r\n", false},
      {"a capital letter", size + "zHo " + at(4) + " " + at(7) + "\r\n", false},
      {"a line cut short", size + "zho " + at(4), false},
      {"a number too long", size + "zho 00000000000" + at(4) + " " + at(7) + "\r\n", false},
      {"ranges marked in code order", size + "zha " + at(1) + " " + at(4) + " sorted\r\nzho " + at(4) + " " + at(7) +
                                          " sorted\r\n", true},
      {"a mark misspelt", size + "zho " + at(4) + " " + at(7) + " sortedx\r\n", false},
      {"a mark without its blank", size + "zho " + at(4) + " " + at(7) + "sorted\r\n", false},
  };
  const char* codes[] = {"zho", "zhong", "zhang", "zhu", "zhuo", "zha", "zhx", "zh"};
  for (const auto& c : cases) {
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, files.table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, files.index));
    ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\Total_MB.id3", c.index));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
    EXPECT_EQ(IndexFiles.HasFinerIndex(), c.kept) << c.name;
    for (const char* code : codes) {
      Lookup(code);
      EXPECT_EQ(Candidates(), Expected(lines, code)) << c.name << ", " << code;
    }
  }
}

}  // namespace
