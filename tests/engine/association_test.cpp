// Association: the index lookup, the texts found in the character's range,
// and the engine state around it.
#include <string>
#include <vector>

#include "tests/support/test_bar.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Byte offset of line i in the table MakeTable makes of lines (CR LF ends).
int32_t LineOffset(const std::vector<std::string>& lines, size_t i) {
  size_t offset = 0;
  for (size_t j = 0; j < i; ++j) offset += Gbk(lines[j]).size() + 2;
  return int32_t(offset);
}

std::string IndexLine(const std::string& key, int32_t start, int32_t end, const std::string& lineEnd = "\r\n") {
  return Gbk(key) + " " + std::to_string(start) + " " + std::to_string(end) + lineEnd;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

class AssociationTest : public KeyEngineTest {
 protected:
  // A table of lines whose lines [first, last) are the range of key.
  void InstallWithRange(const std::vector<std::string>& lines, const std::string& key, size_t first, size_t last) {
    InstallLines(lines);
    InstallAssociationIndex(IndexLine(key, LineOffset(lines, first), LineOffset(lines, last)));
  }

  // Commits the first candidate of code with the blank and associates.
  std::string Commit(const std::string& code) {
    Type(code);
    return PressAndAssociate(' ').committed;
  }
};

TEST_F(AssociationTest, OwnEntryYieldsNothingPhrasesTheirRest) {
  std::vector<std::string> lines = {"zhong 中", "zhong 中国", "zhong 中国人"};
  InstallWithRange(lines, "中", 0, 3);
  Type("zhong");
  EXPECT_EQ(PressAndAssociate('1').committed, "中");
  EXPECT_THAT(Candidates(), ElementsAre("国", "国人"));
  EXPECT_EQ(Row(), "1.国2;国人");
  EXPECT_EQ(Display(), "1.国2;国人\n");
  EXPECT_EQ(Line.hitBoxCount, 2);
}

TEST_F(AssociationTest, RepeatsAreOfferedOnceWholeTextsEach) {
  struct {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> offered;
  } cases[] = {
      {"repeat under another code", {"zhong 中", "zhong 中国", "zhongguo 中国", "zhongguo 中国人", "zhongwen 中文", "zhongwen 中国"},
       {"国", "国人", "文"}},
      // A text that is part of an earlier one, or spans two earlier ones, is a word of its own.
      {"part of an earlier text", {"zhong 中", "zhong 中国人", "zhongguo 中国"}, {"国人", "国"}},
      {"parts and junctions", {"zhong 中", "zhong 中国人", "zhong 中文", "zhong 中人文", "zhong 中国"}, {"国人", "文", "人文", "国"}},
  };
  for (const auto& c : cases) {
    InstallWithRange(c.lines, "中", 0, c.lines.size());
    EXPECT_EQ(Commit("zhong"), "中") << c.name;
    EXPECT_EQ(Candidates(), c.offered) << c.name;
  }
}

TEST_F(AssociationTest, OnlyTheFirstTenOccurrencesCount) {
  // Twelve phrases; the third repeats the first and still counts.
  const std::vector<std::string> rest = {"甲", "乙", "甲", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸", "子"};
  std::vector<std::string> lines = {"zhong 中"};
  for (const std::string& r : rest) lines.push_back("zhong 中" + r);
  InstallWithRange(lines, "中", 0, lines.size());
  Commit("zhong");
  EXPECT_THAT(Candidates(), ElementsAre("甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬"));
}

TEST_F(AssociationTest, TwoUnitsAreLookedUpAsOneKeyThreeNotAtAll) {
  std::vector<std::string> lines = {"zhong 中", "zhong 中文", "zhongguo 中国", "zhongguoren 中国人",
                                    "zhongguorenmin 中国人民"};
  InstallLines(lines);
  // The two-character key has a range of its own; the character's would give 文.
  // The three-character one would give 民, were it looked up.
  InstallAssociationIndex(IndexLine("中", LineOffset(lines, 0), LineOffset(lines, 2)) +
                          IndexLine("中国", LineOffset(lines, 2), LineOffset(lines, 4)) +
                          IndexLine("中国人", LineOffset(lines, 0), LineOffset(lines, 5)));
  EXPECT_EQ(Commit("zhongguo"), "中国");
  // The phrase's own entry gives nothing; the key is not offered again.
  EXPECT_THAT(Candidates(), ElementsAre("人"));
  Press(kKeyEscape);
  EXPECT_EQ(Commit("zhongguoren"), "中国人");
  EXPECT_THAT(Candidates(), IsEmpty());
  EXPECT_EQ(Display(), "\n");
}

TEST_F(AssociationTest, IndexKeyAtAnOddDistanceIsPassedOver) {
  std::vector<std::string> lines = {"zhong 中", "zhong 中国"};
  InstallLines(lines);
  // "爸小" is B0 D6 D0 A1: its middle bytes are those of 中 (D6 D0), three
  // bytes before the blank.
  ASSERT_EQ(Gbk("爸小").substr(1, 2), Gbk("中"));
  InstallAssociationIndex(IndexLine("爸小", 0, 1000) + IndexLine("中", LineOffset(lines, 0), LineOffset(lines, 2)));
  int32_t start = -1, end = -1;
  IndexFiles.FindAssocRange(Gbk("中").c_str(), &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, LineOffset(lines, 2));
  Commit("zhong");
  EXPECT_THAT(Candidates(), ElementsAre("国"));
}

TEST_F(AssociationTest, AKeyFieldOfAnOddLengthIsNoKey) {
  // 中x begins with 中's two bytes, but three bytes stand before its blank:
  // no whole characters. In a file in key order and in one out of it.
  std::vector<std::string> lines = {"zhong 中", "zhong 中国"};
  std::string odd = Gbk("中") + "x 0 " + std::to_string(LineOffset(lines, 2)) + "\r\n";
  std::string other = IndexLine("丁", 0, LineOffset(lines, 2));  // below 中 in byte order
  for (const std::string& index : {odd, other + odd, odd + other}) {
    InstallLines(lines);
    InstallAssociationIndex(index);
    int32_t start = -1, end = -1;
    IndexFiles.FindAssocRange(Gbk("中").c_str(), &start, &end);
    EXPECT_EQ(start, -1) << index;
    EXPECT_EQ(Commit("zhong"), "中");
    EXPECT_THAT(Candidates(), IsEmpty()) << index;
    Press(kKeyEscape);
  }
}

TEST_F(AssociationTest, IndexLinesMustEndInCrLf) {
  std::vector<std::string> lines = {"zhong 中", "zhong 中国"};
  int32_t end = LineOffset(lines, 2);
  struct {
    const char* name;
    std::string index;
    bool usable;
  } cases[] = {
      {"CR LF", IndexLine("中", 0, end), true},
      {"bare LF, last line", IndexLine("中", 0, end, "\n"), false},
      {"bare LF, then a CR LF line", IndexLine("中", 0, end, "\n") + IndexLine("国", 0, end), false},
      // Read up to its LF, the end would still give the range without its last digit.
      {"bare LF, the end valid without its last digit", Gbk("中") + " 0 " + std::to_string(end) + "0\n", false},
      {"no line end", IndexLine("中", 0, end, ""), false},
      {"no end offset", Gbk("中") + " 0\r\n", false},
      {"end not after start", IndexLine("中", end, 0), false},
      {"empty range", IndexLine("中", 5, 5), false},
      {"not numbers", Gbk("中") + " x y\r\n", false},
  };
  for (const auto& c : cases) {
    InstallLines(lines);
    InstallAssociationIndex(c.index);
    Commit("zhong");
    EXPECT_EQ(Candidates(), c.usable ? std::vector<std::string>{"国"} : std::vector<std::string>{}) << c.name;
    EXPECT_EQ(Display(), c.usable ? "1.国\n" : "\n") << c.name;
    Press(kKeyEscape);
  }
}

TEST_F(AssociationTest, KeyBytesAcrossTwoCharactersAreNoOccurrence) {
  // 爸小人a: the trail byte of 爸 and the lead byte of 小 form 中; what
  // follows them (A1 C8 CB 61) would convert, to two wrong characters.
  ASSERT_EQ(Gbk("爸小人a").substr(3), Gbk("∪薬"));
  std::vector<std::string> lines = {"zhong 中", "zz 爸小人a", "zzz 中国"};
  InstallWithRange(lines, "中", 0, 3);
  Commit("zhong");
  EXPECT_THAT(Candidates(), ElementsAre("国"));
}

TEST_F(AssociationTest, CodeLettersBeforeTheBlankNeverCount) {
  // An Enter commits the letters ab, a two-unit text: key "ab".
  std::vector<std::string> lines = {"ab 甲", "abc 乙", "zz ab丙"};
  InstallLines(lines);
  InstallAssociationIndex("ab " + std::to_string(LineOffset(lines, 1)) + " " + std::to_string(LineOffset(lines, 3)) +
                          "\r\n");
  Type("ab");
  EXPECT_EQ(PressAndAssociate(kKeyEnter).committed, "ab");
  EXPECT_THAT(Candidates(), ElementsAre("丙"));
}

TEST_F(AssociationTest, LongContinuationsAreSkippedNotCut) {
  const std::string longest = Repeat("甲", 29) + "a";  // 59 bytes, 30 units
  const std::string tooLong = Repeat("乙", 30);        // 60 bytes
  std::vector<std::string> lines = {"zhong 中", "zhong 中" + tooLong, "zhong 中" + longest, "zhong 中国"};
  InstallWithRange(lines, "中", 0, 4);
  Commit("zhong");
  EXPECT_THAT(Candidates(), ElementsAre(longest, "国"));
}

TEST_F(AssociationTest, ATextThatNoLongerFitsTheSeenListIsSkipped) {
  // Three texts of 58 bytes fill 174 of the 199 bytes; a fourth would not fit.
  const std::vector<std::string> rest = {Repeat("甲", 29), Repeat("乙", 29), Repeat("丙", 29), Repeat("丁", 29), "国",
                                         Repeat("丁", 29)};
  std::vector<std::string> lines = {"zhong 中"};
  for (const std::string& r : rest) lines.push_back("zhong 中" + r);
  InstallWithRange(lines, "中", 0, lines.size());
  Commit("zhong");
  EXPECT_THAT(Candidates(), ElementsAre(rest[0], rest[1], rest[2], "国"));
}

TEST_F(AssociationTest, TheLastCodeLookupSurvives) {
  std::vector<std::string> lines = {"zhong 中", "zhong 种", "zhong 中国"};
  InstallWithRange(lines, "中", 0, 3);
  Type("zhong");
  const LookupCursor cursor = Engine.cursor;
  EXPECT_EQ(PressAndAssociate('1').committed, "中");
  ASSERT_THAT(Candidates(), ElementsAre("国"));
  EXPECT_EQ(Engine.cursor.rangeStart, cursor.rangeStart);
  EXPECT_EQ(Engine.cursor.rangeEnd, cursor.rangeEnd);
  EXPECT_EQ(Engine.cursor.line, cursor.line);
  EXPECT_STREQ(Engine.cursor.codeKey, "zhong");
  CCandidateList page;
  EXPECT_EQ(CodeTable.FillCandidates(Engine.cursor, &page, 0, kPageLimit), 3);
  page.Clear();
}

TEST_F(AssociationTest, KeysWhileAssociating) {
  std::vector<std::string> lines = {"n 你", "zhong 中", "zhong 中国", "zhong 中国人"};
  InstallWithRange(lines, "中", 1, 4);
  struct {
    const char* name;
    int32_t key;
    bool consumed;
    const char* committed;
    const char* display;
  } cases[] = {
      {"blank", ' ', true, "国", "\n"},
      {"second", '2', true, "国人", "\n"},
      {"semicolon", ';', true, "国人", "\n"},
      {"beyond", '5', false, "", "1.国2;国人\n"},
      {"escape", kKeyEscape, false, "", "\n"},
      {"enter", kKeyEnter, false, "", "\n"},
      // Not pages of a code: dismissed, and the key is the application's.
      {"next page", '=', false, "", "\n"},
      {"previous page", kKeyLeft, false, "", "\n"},
      {"letter", 'n', true, "", "1.你\nn"},
  };
  for (const auto& c : cases) {
    Press(kKeyEscape);
    Press(kKeyEscape);
    Commit("zhong");
    ASSERT_THAT(Candidates(), ElementsAre("国", "国人")) << c.name;
    KeyResult r = Press(c.key);
    EXPECT_EQ(r.consumed, c.consumed) << c.name;
    EXPECT_EQ(r.committed, c.committed) << c.name;
    EXPECT_EQ(Display(), c.display) << c.name;
  }
  // Selections without a code record nothing.
  EXPECT_EQ(SavedFrequencyFile(), std::string("\0", 1));
}

TEST_F(AssociationTest, NothingToOffer) {
  std::vector<std::string> lines = {"ni 你", "zhong 中", "zhong 中国"};
  InstallLines(lines);
  // No index file.
  IndexFiles.LoadAssociationIndex();
  EXPECT_FALSE(IndexFiles.association.IsOpen());
  EXPECT_EQ(Commit("zhong"), "中");
  EXPECT_THAT(Candidates(), IsEmpty());
  // A character without a line, and a range beyond the table's end.
  InstallAssociationIndex(IndexLine("中", 100000, 100010));
  ASSERT_TRUE(IndexFiles.association.IsOpen());
  EXPECT_EQ(Commit("ni"), "你");
  EXPECT_THAT(Candidates(), IsEmpty());
  Type("zhong");
  const uint32_t line = Engine.cursor.line;
  EXPECT_EQ(PressAndAssociate(' ').committed, "中");
  EXPECT_THAT(Candidates(), IsEmpty());
  EXPECT_EQ(Engine.cursor.line, line);
  EXPECT_EQ(Display(), "\n");
  // A range whose lines hold no continuation.
  InstallAssociationIndex(IndexLine("中", 0, LineOffset(lines, 2)));
  Commit("zhong");
  EXPECT_THAT(Candidates(), IsEmpty());
}

TEST_F(AssociationTest, AKeyBeginningWithABlankEndsTheSearch) {
  InstallLines({"ab 甲"});
  InstallAssociationIndex("x 1 2\r\n  3 4\r\n");
  int32_t start = -1, end = -1;
  IndexFiles.FindAssocRange(" ", &start, &end);
  IndexFiles.FindAssocRange(" 3", &start, &end);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
}

TEST_F(AssociationTest, IndexLinesInAnyOrder) {
  std::vector<std::string> lines = {"guo 国", "guo 国家", "ren 人", "ren 人民", "zhong 中", "zhong 中国"};
  InstallLines(lines);
  std::string guo = IndexLine("国", 0, LineOffset(lines, 2));
  std::string ren = IndexLine("人", LineOffset(lines, 2), LineOffset(lines, 4));
  std::string zhong = IndexLine("中", LineOffset(lines, 4), LineOffset(lines, 6));
  for (const std::string& index : {guo + ren + zhong, zhong + ren + guo, ren + zhong + guo}) {
    InstallAssociationIndex(index);
    EXPECT_EQ(Commit("guo"), "国");
    EXPECT_THAT(Candidates(), ElementsAre("家"));
    EXPECT_EQ(Commit("ren"), "人");
    EXPECT_THAT(Candidates(), ElementsAre("民"));
    EXPECT_EQ(Commit("zhong"), "中");
    EXPECT_THAT(Candidates(), ElementsAre("国"));
    Press(kKeyEscape);
  }
}

TEST_F(AssociationTest, AnIndexKeyCountsOnlyAtTheStartOfItsLine) {
  std::vector<std::string> lines = {"ji 集", "ji 集中", "zhong 中", "zhong 中国"};
  InstallLines(lines);
  struct {
    const char* name;
    std::string index;
  } cases[] = {
      // 集中's key field holds 中's bytes, an even number of bytes before its blank.
      {"a two-character key before", IndexLine("集中", 0, LineOffset(lines, 2)) +
                                         IndexLine("中", LineOffset(lines, 2), LineOffset(lines, 4))},
      {"after", IndexLine("中", LineOffset(lines, 2), LineOffset(lines, 4)) +
                    IndexLine("集中", 0, LineOffset(lines, 2))},
  };
  for (const auto& c : cases) {
    InstallAssociationIndex(c.index);
    int32_t start = -1, end = -1;
    IndexFiles.FindAssocRange(Gbk("中").c_str(), &start, &end);
    EXPECT_EQ(start, LineOffset(lines, 2)) << c.name;
    EXPECT_EQ(end, LineOffset(lines, 4)) << c.name;
    EXPECT_EQ(Commit("zhong"), "中") << c.name;
    EXPECT_THAT(Candidates(), ElementsAre("国")) << c.name;
    Press(kKeyEscape);
  }
}

TEST_F(AssociationTest, ABigBlockReadInPartsServesCodesAndAssociationsAlike) {
  // Some 60 KB in one block: the code's lines and the character's phrases
  // lie apart, far from the block's start, each reached through the finer
  // index; then the code is typed and paged again.
  std::vector<std::string> lines;
  for (int i = 0; i < 1500; ++i) lines.push_back("zha 扎" + std::to_string(100000 + i));
  size_t phrases = lines.size();
  for (int i = 0; i < 3; ++i) lines.push_back("zhe 中" + std::to_string(i));
  for (int i = 0; i < 1500; ++i) lines.push_back("zhi 之" + std::to_string(100000 + i));
  size_t own = lines.size();
  for (int i = 0; i < 14; ++i) lines.push_back("zhong 中");
  lines.push_back("zhong 钟");
  TableFiles files = MakeTable(lines);
  auto offset = [&](size_t line) { return std::to_string(LineOffset(lines, line)); };
  std::string finer = "size " + std::to_string(files.table.size()) + "\r\n" + "zha 0 " + offset(phrases) + "\r\n" +
                      "zhe " + offset(phrases) + " " + offset(phrases + 3) + "\r\n" + "zhi " + offset(phrases + 3) +
                      " " + offset(own) + "\r\n" + "zho " + offset(own) + " " + offset(lines.size()) + "\r\n";
  CodeTable.Close();
  ASSERT_TRUE(WriteDeviceFile(kTablePath, files.table));
  ASSERT_TRUE(WriteDeviceFile(kIndexPath, files.index));
  ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\Total_MB.id3", finer));
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  InstallAssociationIndex(IndexLine("中", LineOffset(lines, phrases), LineOffset(lines, phrases + 3)));
  for (int round = 0; round < 3; ++round) {
    Type("zhong");
    EXPECT_EQ(Candidates().size(), size_t(kPageLimit)) << round;
    EXPECT_EQ(PressAndAssociate(' ').committed, "中") << round;
    EXPECT_THAT(Candidates(), ElementsAre("0", "1", "2")) << round;
    Press(kKeyEscape);
    Type("zhi");
    ASSERT_FALSE(Candidates().empty()) << round;
    EXPECT_EQ(Candidates()[0], "之100000") << round;
    Press(kKeyEscape);
    // The code's last page, read again after the phrases.
    Type("zhong");
    CCandidateList page;
    EXPECT_EQ(CodeTable.FillCandidates(Engine.cursor, &page, 11, kPageLimit), 4) << round;
    page.Clear();
    Press(kKeyEscape);
  }
}

TEST_F(AssociationTest, TheLineIndexNamesTheLinesOfAWideRange) {
  // Some 150 KB around the character's phrases: walking reads it all, the
  // line index names the lines, and what is offered is the same.
  std::vector<std::string> lines = {"zhong 中"};
  std::vector<size_t> phrases;
  const std::vector<std::string> rest = {"国", "文", "国", "心", "间", "央", "午", "秋", "华", "东", "西", "南"};
  for (size_t k = 0; k < rest.size(); ++k) {
    for (int i = 0; i < 800; ++i) lines.push_back("zhong 种" + std::to_string(100000 + i));
    phrases.push_back(lines.size());
    lines.push_back("zhongx 中" + rest[k]);
  }
  lines.push_back("zhongz 钟");
  TableFiles files = MakeTable(lines);
  const std::vector<std::string> offered = {"国", "文", "心", "间", "央", "午", "秋", "华", "东"};
  const int32_t start = LineOffset(lines, 0), end = LineOffset(lines, lines.size() - 1);
  auto linesIndex = [&](const std::string& size, const std::string& range, const std::vector<int32_t>& named,
                        const std::string& lineEnd = "\r\n") {
    std::string line = Gbk("中") + " " + range;
    for (int32_t o : named) line += " " + std::to_string(o);
    return "size " + size + "\r\n" + Gbk("丁") + " 1 2 3\r\n" + line + lineEnd + Gbk("钟") + " 4 5\r\n";
  };
  const std::string size = std::to_string(files.table.size());
  const std::string range = std::to_string(start) + " " + std::to_string(end);
  std::vector<int32_t> first10;
  for (size_t k = 0; k < 10; ++k) first10.push_back(LineOffset(lines, phrases[k]));
  std::vector<int32_t> inLine = first10;
  inLine[3] += 2;
  std::vector<int32_t> noPhrase = first10;
  noPhrase[5] = LineOffset(lines, phrases[5] - 1);
  std::vector<int32_t> backwards = first10;
  std::swap(backwards[1], backwards[3]);
  // The same line for 中国 (which follows 中 in key order) and none for 中.
  std::string longerKey = linesIndex(size, range, first10);
  longerKey.replace(longerKey.find(Gbk("中") + " "), Gbk("中").size(), Gbk("中国"));
  std::vector<int32_t> outside = first10;
  outside[9] = end;
  struct {
    const char* name;
    std::string index;  // empty: none
    bool named;         // the index is used: few pieces read
  } cases[] = {
      {"no line index", "", false},
      {"the first ten lines named", linesIndex(size, range, first10), true},
      {"another table's", linesIndex(std::to_string(files.table.size() + 1), range, first10), false},
      {"another range's", linesIndex(size, std::to_string(start) + " " + std::to_string(end + 1), first10), false},
      {"a line named from its middle", linesIndex(size, range, inLine), false},
      {"a line without the character named", linesIndex(size, range, noPhrase), false},
      {"lines out of order", linesIndex(size, range, backwards), false},
      {"a line outside the range", linesIndex(size, range, outside), false},
      {"a line ending in a bare LF", linesIndex(size, range, first10, "\n"), false},
      {"a number that is no number", linesIndex(size, range + " 12x", first10), false},
      {"only a longer key's line", longerKey, false},
  };
  for (const auto& c : cases) {
    InstallTable(files);
    IndexFiles.assocLines.Close();  // kept open by the engine
    ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\findlines.idx", c.index));
    if (c.index.empty()) RemoveDeviceFile(u"\\Windows\\findlines.idx");
    InstallAssociationIndex(Gbk("丁") + " 0 1\r\n" + IndexLine("中", start, end));
    Type("zhong");
    Press(kKeyEscape);
    uint32_t before = CodeTable.reader.bytesRead;
    EXPECT_EQ(Commit("zhong"), "中") << c.name;
    EXPECT_EQ(Candidates(), offered) << c.name;
    uint32_t read = CodeTable.reader.bytesRead - before;
    if (c.named) {
      EXPECT_LE(read, 10 * (kReadPiece + kPieceOverlap)) << c.name;
    } else {
      EXPECT_GT(read, 20 * (kReadPiece + kPieceOverlap)) << c.name << ": the range is walked";
    }
    Press(kKeyEscape);
  }
  // Between the lines it names the index is believed: naming fewer offers fewer.
  InstallTable(files);
  IndexFiles.assocLines.Close();
  ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\findlines.idx",
                              linesIndex(size, range, {first10[0], first10[3], first10[6]})));
  InstallAssociationIndex(IndexLine("中", start, end));
  Commit("zhong");
  EXPECT_THAT(Candidates(), ElementsAre("国", "心", "午"));
}

TEST_F(AssociationTest, ABigIndexIsReadInPieces) {
  // Some 12,000 keys (about 200 KB), far more than the reader holds: each
  // is found by halving the file in order, and by reading it through out of
  // order; keys between and around them are not.
  InstallLines({"ab 甲"});
  std::vector<std::string> keys, lines;
  for (int lead = 0x81; lead <= 0xFE && keys.size() < 12000; ++lead) {
    for (int trail = 0x40; trail <= 0xFE && keys.size() < 12000; trail += 2) {
      keys.push_back({char(lead), char(trail)});
      lines.push_back(keys.back() + " " + std::to_string(1000 * keys.size()) + " " +
                      std::to_string(1000 * keys.size() + 7) + "\r\n");
    }
  }
  std::string inOrder, reversed;
  for (const std::string& l : lines) inOrder += l;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) reversed += *it;
  ASSERT_GT(inOrder.size(), 200000u);
  for (const std::string& index : {inOrder, reversed}) {
    const bool ordered = index == inOrder;  // halved, so a lookup reads a few pieces
    InstallAssociationIndex(index);
    for (size_t i = 0; i < keys.size(); i += 97) {
      for (size_t j : {i, keys.size() - 1 - i}) {
        int32_t start = -1, end = -1;
        uint32_t before = IndexFiles.association.reader.bytesRead;
        IndexFiles.FindAssocRange(keys[j].c_str(), &start, &end);
        if (ordered) {
          EXPECT_LE(IndexFiles.association.reader.bytesRead - before, 12 * (kIndexPiece + kPieceOverlap)) << j;
        }
        EXPECT_EQ(start, int32_t(1000 * (j + 1))) << j;
        EXPECT_EQ(end, int32_t(1000 * (j + 1) + 7)) << j;
        // The trail byte between two keys.
        std::string absent = {keys[j][0], char(keys[j][1] + 1)};
        start = end = -1;
        before = IndexFiles.association.reader.bytesRead;
        IndexFiles.FindAssocRange(absent.c_str(), &start, &end);
        if (ordered) {
          EXPECT_LE(IndexFiles.association.reader.bytesRead - before, 12 * (kIndexPiece + kPieceOverlap)) << j;
        }
        EXPECT_EQ(start, -1) << j;
      }
    }
  }
}

TEST_F(AssociationTest, ManyIndexLinesInOrderOrNot) {
  InstallLines({"ab 甲"});
  // Sixty two-byte keys (GBK B0A1 upwards), each with a range of its own,
  // and lines that hold no key among them.
  std::vector<std::string> keys, lines;
  for (int i = 0; i < 60; ++i) {
    std::string key = {char(0xB0), char(0xA1 + i)};
    keys.push_back(key);
    lines.push_back(key + " " + std::to_string(100 * i) + " " + std::to_string(100 * i + 50) + "\r\n");
    if (i % 7 == 3) lines.push_back("odd 1 2\r\n");  // a key field of an odd length holds no key
  }
  std::string inOrder, reversed;
  for (const std::string& l : lines) inOrder += l;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) reversed += *it;
  for (const std::string& index : {inOrder, reversed}) {
    InstallAssociationIndex(index);
    for (int i = 0; i < 60; ++i) {
      int32_t start = -1, end = -1;
      IndexFiles.FindAssocRange(keys[i].c_str(), &start, &end);
      EXPECT_EQ(start, 100 * i) << i;
      EXPECT_EQ(end, 100 * i + 50) << i;
    }
    for (const std::string& absent : {std::string{char(0xB0), char(0xA0)}, std::string{char(0xB0), char(0xFE)},
                                      std::string{char(0xA0), char(0xA1)}, std::string{char(0xF7), char(0xA1)}}) {
      int32_t start = -1, end = -1;
      IndexFiles.FindAssocRange(absent.c_str(), &start, &end);
      EXPECT_EQ(start, -1);
      EXPECT_EQ(end, -1);
    }
  }
}

}  // namespace
