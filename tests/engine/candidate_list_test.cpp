// Pages of candidates read from the cursor, and the list that holds them.
#include <string>
#include <cstring>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Gives each line the same code and numbers the texts from 1, so the text itself tells a
// candidate's place in the block: Numbered("ab", 2) is "ab w1", "ab w2".
std::vector<std::string> Numbered(const char* code, int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i) lines.push_back(std::string(code) + " w" + std::to_string(i));
  return lines;
}

// Both ends are included, so Words(12, 20) holds nine words.
std::vector<std::string> Words(int from, int to) {
  std::vector<std::string> words;
  for (int i = from; i <= to; ++i) words.push_back("w" + std::to_string(i));
  return words;
}

class CandidateListTest : public EngineTest {};

TEST_F(CandidateListTest, PagesOfALongBlock) {
  InstallLines(Numbered("ab", 20));
  // A page holds 11 candidates. The result 12 is those 11 plus one for a further matching line,
  // which is counted but not put in the list.
  EXPECT_EQ(Lookup("ab", 0), 12);
  EXPECT_EQ(Candidates(), Words(1, 11));
  // Starting 11 lines into the block leaves w12 to w20. They fit on one page, so the result is the
  // plain count, 9.
  EXPECT_EQ(Lookup("ab", 11), 9);
  EXPECT_EQ(Candidates(), Words(12, 20));
}

TEST_F(CandidateListTest, ExactPageAndNoMatch) {
  InstallLines(Numbered("ab", 11));
  // With exactly 11 lines nothing follows the page, so the result stays 11 and not 12.
  EXPECT_EQ(Lookup("ab"), 11);
  EXPECT_EQ(Candidates(), Words(1, 11));
  // A code that no line matches gives -1, which callers can tell from 0, a code whose lines gave
  // no usable text.
  EXPECT_EQ(Lookup("abz"), -1);
  InstallLines({"ab x", "ac y"});
  LookupCursor c = NoCursor();
  ASSERT_TRUE(CodeTable.HoldRange(0, -1, &c));
  ASSERT_TRUE(CodeTable.SeekCode(&c, "ab"));
  // The list is emptied first so that the check below sees only what FillCandidates adds.
  CandidateList.Clear();
  std::strcpy(c.codeKey, "ac");  // the cursor's first line does not match
  // The cursor still stands on "ab x" while its key now says "ac". The fill ends at that first
  // mismatch and does not search on, so "ac y" on the next line is not found.
  EXPECT_EQ(CodeTable.FillCandidates(c, &CandidateList, 0, 11), 0);
  EXPECT_THAT(Candidates(), IsEmpty());
}

TEST_F(CandidateListTest, PrefixMatchingInFileOrderStopsAtFirstOtherLine) {
  InstallLines({"ab 1", "abc 2", "abcd 3", "abd 4", "abc 5"});
  // "abc 2" and "abcd 3" both begin with the code and "abd 4" ends the run. "abc 5" matches too
  // but lies behind that line, so it is not reached.
  EXPECT_EQ(Lookup("abc"), 2);
  EXPECT_THAT(Candidates(), ElementsAre("2", "3"));
}

TEST_F(CandidateListTest, TextKeepsInnerBlanksAndDropsCr) {
  InstallLines({"ab x y", "ab  z"});
  EXPECT_EQ(Lookup("ab"), 2);
  // Only the first blank after the code separates it from the text, so a second one belongs to the
  // candidate.
  EXPECT_THAT(Candidates(), ElementsAre("x y", " z"));
}

TEST_F(CandidateListTest, LfAndCrLfTablesGiveTheSameCandidates) {
  std::vector<std::string> lines = {"ni 你", "ni 呢", "nihao 你好", "nin 您"};
  std::vector<std::string> crlf, lf;
  InstallTable(MakeTable(lines, "\r\n"));
  Lookup("ni");
  crlf = Candidates();
  InstallTable(MakeTable(lines, "\n", "\n"));
  Lookup("ni");
  lf = Candidates();
  EXPECT_THAT(crlf, ElementsAre("你", "呢", "你好", "您"));
  EXPECT_EQ(lf, crlf);
}

TEST_F(CandidateListTest, TooLongTextsArePassedOverAndNotCounted) {
  std::string longest;   // 31 characters: 62 GBK bytes, fits
  for (int i = 0; i < 31; ++i) longest += "中";
  std::string tooManyBytes = longest + "中";  // 64 bytes
  std::string tooManyUnits = longest + "a";   // 63 bytes but 32 units
  // The two refused texts break different limits: 32 characters of two bytes make 64 bytes, while
  // 31 of them plus "a" stay at 63 bytes but need 32 units. The last line shows that reading goes
  // on after a refused one.
  InstallLines({"zz " + longest, "zz " + tooManyBytes, "zz " + tooManyUnits, "zz 好"});
  EXPECT_EQ(Lookup("zz"), 2);
  EXPECT_THAT(Candidates(), ElementsAre(longest, "好"));
}

TEST_F(CandidateListTest, SwapWithFirstExchangesTwoCandidates) {
  InstallLines({"ab x", "ab y", "ab z"});
  struct {
    int index;
    std::vector<std::string> expected;
  } cases[] = {{2, {"z", "y", "x"}}, {1, {"y", "x", "z"}}, {0, {"x", "y", "z"}}, {3, {"x", "y", "z"}},
               {-1, {"x", "y", "z"}}};
  for (const auto& c : cases) {
    // The swap changes the list in place, so each case needs a fresh lookup to start from x, y, z.
    Lookup("ab");
    // Index 2 gives z, y, x: the two entries trade places and the middle one stays, where moving z
    // to the front would give z, x, y. Index 0 and indexes outside the list change nothing.
    CandidateList.SwapWithFirst(c.index);
    EXPECT_EQ(Candidates(), c.expected) << c.index;
  }
}

TEST_F(CandidateListTest, GetTextOutsideTheListFails) {
  InstallLines({"ab x"});
  Lookup("ab");
  char16_t text[kCandidateUnits] = u"unchanged";
  // The list has one entry, so 1 is the first index past its end. A failed call must leave the
  // caller's buffer as it was.
  EXPECT_FALSE(CandidateList.GetText(1, text));
  EXPECT_FALSE(CandidateList.GetText(-1, text));
  EXPECT_EQ(std::u16string(text), u"unchanged");
  CandidateList.Clear();
  EXPECT_EQ(CandidateList.Count(), 0);
  EXPECT_FALSE(CandidateList.GetText(0, text));
}

TEST_F(CandidateListTest, WithoutConverterNothingIsAddedNorCounted) {
  InstallLines({"ab x", "ab y", "ab z"});
  ActiveConverter = nullptr;
  // The code is found, so the result is 0 and not -1, but no line's text can be converted.
  EXPECT_EQ(Lookup("ab"), 0);
  EXPECT_THAT(Candidates(), IsEmpty());
}

TEST_F(CandidateListTest, ConverterHonoursItsCapacity) {
  const std::string gbk = Gbk("中文字");
  char16_t out[8];
  for (char16_t& u : out) u = u'#';
  // A length of 0 makes the converter read up to the terminating NUL.
  EXPECT_EQ(converter_.ToUnicode(gbk.c_str(), 0, out, 8), 4);  // three characters and the NUL
  EXPECT_EQ(std::u16string(out), u"中文字");
  // The first call left its NUL in out[3], so the marks must be set again before that unit can
  // show an overrun.
  for (char16_t& u : out) u = u'#';
  int n = converter_.ToUnicode(gbk.c_str(), int(gbk.size()), out, 3);
  EXPECT_LE(n, 3);
  EXPECT_EQ(out[3], u'#');  // nothing written past the capacity
  // Empty text is a success that yields just the NUL, which keeps it apart from the 0 of a
  // refusal.
  EXPECT_EQ(converter_.ToUnicode("", 0, out, 8), 1);
  EXPECT_EQ(out[0], 0);
}

// Bytes that code page 936 does not define give no candidate in either
// build: a stray 0xFF, a lead byte without its trail byte, and the
// user-defined codes that have no character of their own.
TEST_F(CandidateListTest, TextThatIsNotGbkIsRefused) {
  const struct {
    const char* name;
    std::string bytes;
  } refused[] = {
      {"stray FF", "\xff"},
      {"FF inside", Gbk("中") + "\xff" + Gbk("文")},
      {"lead byte at the end", Gbk("中") + "\x81"},
      {"lead byte before a blank", "\x81 "},
      {"lead byte before DEL", "\x81\x7f"},
      {"user-defined FE81", "\xfe\x81"},
      {"user-defined AAA1", "\xaa\xa1"},
      {"user-defined A140", "\xa1\x40"},
  };
  char16_t out[kCandidateUnits];
  for (const auto& c : refused) {
    // One bad byte refuses the whole text: "FF inside" gives 0 despite the good characters on both
    // sides.
    EXPECT_EQ(converter_.ToUnicode(c.bytes.c_str(), int(c.bytes.size()), out, kCandidateUnits), 0) << c.name;
  }
  // Defined text still converts, the euro sign of 0x80 included.
  EXPECT_EQ(converter_.ToUnicode("\x80", 1, out, kCandidateUnits), 2);
  EXPECT_EQ(std::u16string(out), u"\u20ac");

  // In a table the refused lines give no candidate; the others still do.
  TableFiles files = MakeTable({"ab 好", "ab Q1", "ab Q2", "ab Q3", "ab 中"});
  const std::pair<std::string, std::string> bad[] = {{"Q1", "\xfe\x81"}, {"Q2", "\xff\x41"}, {"Q3", "\x81\x20"}};
  // Each placeholder is two bytes long, like the bytes that replace it, so the table keeps its
  // length and the other lines stay where they were.
  for (const auto& b : bad) files.table.replace(files.table.find(b.first), 2, b.second);
  InstallTable(files);
  Lookup("ab");
  EXPECT_THAT(Candidates(), ElementsAre("好", "中"));
}

}  // namespace
