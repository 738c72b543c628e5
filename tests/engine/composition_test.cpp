// Key sequences through EngineHandleKey: composing, paging, selecting,
// committing, and the options and frequency records they leave.
#include <string>
#include <vector>

#include "tests/support/test_bar.h"

namespace {

using ::testing::ElementsAre;

// Twenty one-character texts of one width in any font (ideographs are all
// full width), so every page of seven labels is as wide as the first.
const std::vector<std::string> kTwenty = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸",
                                          "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉"};

std::vector<std::string> Slice(const std::vector<std::string>& v, size_t from, size_t to) {
  return std::vector<std::string>(v.begin() + long(from), v.begin() + long(to));
}

class CompositionTest : public KeyEngineTest {
 protected:
  // A code with the twenty texts and a room that fits exactly seven labels.
  void InstallTwentyWithSevenFitting(const std::string& code = "ab") {
    std::vector<std::string> lines;
    for (const std::string& t : kTwenty) lines.push_back(code + " " + t);
    InstallLines(lines);
    int32_t seven = RowWidth(Labels(Slice(kTwenty, 0, 7)));
    ASSERT_TRUE(bar_.SetRoomWidth(seven));
    // The premise, in whatever font measures: later pages are no wider.
    ASSERT_EQ(RowWidth(Labels(Slice(kTwenty, 7, 14))), seven);
    ASSERT_GT(RowWidth(Labels(Slice(kTwenty, 0, 8))), seven);
  }

  std::string Page(size_t from, size_t to) const { return Utf8(Labels(Slice(kTwenty, from, to))); }

};

TEST_F(CompositionTest, PagingThroughTwentyLinesSevenAtATime) {
  InstallTwentyWithSevenFitting();
  EXPECT_EQ(Type("ab"), "");
  EXPECT_EQ(Row(), Page(0, 7));
  struct Step {
    int32_t key;
    size_t from, to;  // the texts on the row
    int32_t offset;
  } steps[] = {
      {'=', 7, 14, 7},   // records 7
      {'=', 14, 20, 14}, // records 7; the last six all fit
      {'=', 14, 20, 14}, // stays, records 0
      {'-', 7, 14, 7},   // passes over the 0
      {'-', 0, 7, 0},
      {'-', 0, 7, 0},    // nothing left to take back
  };
  for (const Step& s : steps) {
    KeyResult r = Press(s.key);
    EXPECT_TRUE(r.consumed) << char(s.key) << " to " << s.from;
    EXPECT_EQ(r.committed, "");
    EXPECT_EQ(Row(), Page(s.from, s.to)) << char(s.key) << " to " << s.from;
    EXPECT_EQ(Line.hitBoxCount, int(s.to - s.from));
    EXPECT_EQ(Engine.pageOffset, s.offset);
    EXPECT_EQ(Composition(), "ab");
  }
  // A number selects on the page shown.
  Press('=');
  EXPECT_EQ(Press('3').committed, kTwenty[9]);
  EXPECT_EQ(Display(), "\n");
}

TEST_F(CompositionTest, ArrowsAndTheirCharacterCodesPage) {
  struct {
    int32_t next, previous;
  } cases[] = {{'=', '-'}, {kKeyRight, kKeyLeft}, {kKeyDown, kKeyUp}, {'(', '%'}, {'\'', '&'}};
  InstallTwentyWithSevenFitting();
  for (const auto& c : cases) {
    Press(kKeyEscape);
    Type("ab");
    EXPECT_TRUE(Press(c.next).consumed) << c.next;
    EXPECT_EQ(Row(), Page(7, 14)) << c.next;
    EXPECT_TRUE(Press(c.previous).consumed) << c.previous;
    EXPECT_EQ(Row(), Page(0, 7)) << c.previous;
  }
  // With nothing spelled and no candidates they go to the application; while
  // a code is spelled they never do, even when it has no candidate.
  Press(kKeyEscape);
  for (int32_t key : std::vector<int32_t>{'(', '\'', '%', '&', '=', '-', kKeyLeft, kKeyDown}) {
    EXPECT_FALSE(Press(key).consumed) << key;
    Type("zz");  // a code without candidates
    KeyResult r = Press(key);
    EXPECT_TRUE(r.consumed) << key;
    EXPECT_EQ(r.committed, "") << key;
    EXPECT_EQ(Display(), "\nzz") << key;
    Press(kKeyEscape);
  }
}

TEST_F(CompositionTest, PagingOverLinesThatGiveNoCandidate) {
  // Lines of the code that give no candidate, among the words: the rows key
  // by key are those of the words alone.
  std::string tooLong;
  for (int i = 0; i < 32; ++i) tooLong += "中";
  const std::vector<std::string> bad = {"ab " + tooLong, "ab ", "abbad"};
  struct {
    const char* name;
    size_t words;             // the first so many of the twenty
    std::vector<size_t> at;   // bad lines go before these words (words: at the end)
  } cases[] = {
      {"last of the first page", 20, {6}},
      {"first of the second page", 20, {7}},
      {"one on each page", 20, {2, 9, 16}},
      {"all before the first word", 20, {0, 0, 0}},
      {"the last page holds only a bad line", 14, {14}},
      {"several at the end", 14, {14, 14, 14}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    size_t b = 0;
    for (size_t w = 0; w <= c.words; ++w) {
      for (size_t at : c.at) {
        if (at == w) lines.push_back(bad[b++ % bad.size()]);
      }
      if (w < c.words) lines.push_back("ab " + kTwenty[w]);
    }
    InstallLines(lines);
    int32_t seven = RowWidth(Labels(Slice(kTwenty, 0, 7)));
    ASSERT_TRUE(bar_.SetRoomWidth(seven));
    Press(kKeyEscape);
    Type("ab");
    std::vector<std::string> rows = {Row()};
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(Press('=').consumed) << c.name;
      rows.push_back(Row());
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(Press('-').consumed) << c.name;
      rows.push_back(Row());
    }
    std::vector<std::string> expected;
    if (c.words == 20) {
      expected = {Page(0, 7), Page(7, 14), Page(14, 20), Page(14, 20), Page(7, 14), Page(0, 7), Page(0, 7)};
    } else {
      expected = {Page(0, 7), Page(7, 14), Page(7, 14), Page(7, 14), Page(0, 7), Page(0, 7), Page(0, 7)};
    }
    EXPECT_EQ(rows, expected) << c.name;
    // The second page's second word is the one its key selects.
    Press('=');
    EXPECT_EQ(Press('2').committed, kTwenty[8]) << c.name;
  }
}

TEST_F(CompositionTest, AnyOtherKeyForgetsThePagesPassed) {
  InstallTwentyWithSevenFitting();
  Type("ab=");
  EXPECT_FALSE(Press(kKeyShift).consumed);
  EXPECT_FALSE(Press('A').consumed);
  // "-" has no step left to take back.
  EXPECT_TRUE(Press('-').consumed);
  EXPECT_EQ(Row(), Page(7, 14));
}

TEST_F(CompositionTest, TheFifteenthLetterIsTheLast) {
  InstallLines({"abcdefghijklmno 长"});
  EXPECT_EQ(Type("abcdefghijklmno"), "");
  EXPECT_EQ(Composition(), "abcdefghijklmno");
  EXPECT_EQ(Row(), "1.长");
  std::string display = Display();
  bar_.ClearRepaints();
  KeyResult r = Press('p');
  EXPECT_TRUE(r.consumed);
  EXPECT_EQ(r.committed, "");
  EXPECT_EQ(Composition(), "abcdefghijklmno");
  EXPECT_EQ(Display(), display);
  EXPECT_EQ(CandidateList.Count(), 1);
  PixelRect area;
  EXPECT_FALSE(bar_.RepaintedBounds(&area));
}

TEST_F(CompositionTest, EnterAndEscape) {
  InstallLines({"ab 甲", "ab 乙"});
  struct {
    const char* typed;
    int32_t key;
    bool consumed;
    const char* committed;
  } cases[] = {
      {"ab", kKeyEnter, true, "ab"},
      {"ab", kKeyEscape, true, ""},
      {"zz", kKeyEnter, true, "zz"},  // letters without candidates commit too
      {"", kKeyEnter, false, ""},
      {"", kKeyEscape, false, ""},
  };
  for (const auto& c : cases) {
    Type(c.typed);
    KeyResult r = Press(c.key);
    EXPECT_EQ(r.consumed, c.consumed) << c.typed << " " << c.key;
    EXPECT_EQ(r.committed, c.committed) << c.typed << " " << c.key;
    EXPECT_EQ(Display(), "\n") << c.typed << " " << c.key;
    EXPECT_EQ(CandidateList.Count(), 0);
    EXPECT_EQ(Engine.codeBuffer[0], 0);
  }
}

TEST_F(CompositionTest, BlankWithoutCandidatesDiscardsTheCode) {
  InstallLines({"ab 甲"});
  Type("zz");
  KeyResult r = Press(' ');
  EXPECT_TRUE(r.consumed);
  EXPECT_EQ(r.committed, "");
  EXPECT_EQ(Display(), "\n");
  EXPECT_EQ(Engine.codeBuffer[0], 0);
  // Idle, the blank is the application's.
  EXPECT_FALSE(Press(' ').consumed);
}

TEST_F(CompositionTest, SelectionKeys) {
  std::vector<std::string> lines;
  const std::vector<std::string> texts = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
  for (const std::string& t : texts) lines.push_back("ab " + t);
  InstallLines(lines);
  struct {
    int32_t key;
    const char* committed;
  } cases[] = {{' ', "a"}, {'1', "a"}, {';', "b"}, {'2', "b"}, {'5', "e"}, {'9', "i"}, {'0', "j"}};
  for (const auto& c : cases) {
    Type("ab");
    KeyResult r = Press(c.key);
    EXPECT_TRUE(r.consumed) << char(c.key);
    EXPECT_EQ(r.committed, c.committed) << char(c.key);
    EXPECT_EQ(Display(), "\n");
  }
}

TEST_F(CompositionTest, KeysBeyondThePageGoToTheApplication) {
  InstallLines({"ab 甲", "ab 乙", "ab 丙"});
  Type("ab");
  std::string display = Display();
  for (int32_t key : std::vector<int32_t>{'5', '4', '0', 'A', 'Z', kKeyShift, '!', ',', kKeyEnter + 1000}) {
    KeyResult r = Press(key);
    EXPECT_FALSE(r.consumed) << key;
    EXPECT_EQ(r.committed, "") << key;
    EXPECT_EQ(Composition(), "ab") << key;
    EXPECT_EQ(Display(), display) << key;
  }
  Press(kKeyEscape);
  InstallLines({"ab 甲"});
  Type("ab");
  EXPECT_FALSE(Press(';').consumed);
  EXPECT_EQ(Composition(), "ab");
}

// A digit beyond the candidates the row shows is passed on like one beyond
// the page: the code and the row stay. Rows of 1, 5 and 8 of a page of 11.
TEST_F(CompositionTest, DigitsPickOnlyWhatTheRowShows) {
  std::vector<std::string> lines;
  for (const std::string& t : kTwenty) lines.push_back("ab " + t);
  InstallLines(lines);
  for (size_t shown : {size_t(1), size_t(5), size_t(8)}) {
    SCOPED_TRACE(shown);
    ASSERT_TRUE(bar_.SetRoomWidth(RowWidth(Labels(Slice(kTwenty, 0, shown)))));
    for (int32_t digit = 1; digit <= 9; ++digit) {
      Type("ab");
      ASSERT_EQ(Line.hitBoxCount, int32_t(shown));
      const std::string display = Display();
      KeyResult r = Press('0' + digit);
      if (size_t(digit) <= shown) {
        EXPECT_TRUE(r.consumed) << digit;
        EXPECT_EQ(r.committed, kTwenty[size_t(digit) - 1]) << digit;
        EXPECT_EQ(Composition(), "") << digit;
      } else {
        EXPECT_FALSE(r.consumed) << digit << " is not on the row";
        EXPECT_EQ(r.committed, "") << digit;
        EXPECT_EQ(Composition(), "ab") << digit;
        EXPECT_EQ(Display(), display) << digit;
        Press(kKeyEscape);
      }
    }
    // The semicolon is the second candidate's key: off a row of one too.
    Type("ab");
    KeyResult r = Press(';');
    EXPECT_EQ(r.consumed, shown >= 2);
    EXPECT_EQ(r.committed, shown >= 2 ? kTwenty[1] : "");
    Press(kKeyEscape);
    // The blank picks the first, which every row shows.
    Type("ab");
    EXPECT_EQ(Press(' ').committed, kTwenty[0]);
  }
}

TEST_F(CompositionTest, Backspace) {
  InstallLines({"a 啊", "ab 甲", "abc 乙"});
  Type("abc");
  EXPECT_EQ(Row(), "1.乙");
  EXPECT_TRUE(Press(kKeyBackspace).consumed);
  EXPECT_EQ(Composition(), "ab");
  EXPECT_EQ(Row(), "1.甲2;乙");
  Press(kKeyBackspace);
  EXPECT_EQ(Row(), "1.啊");
  KeyResult r = Press(kKeyBackspace);
  EXPECT_TRUE(r.consumed);
  EXPECT_EQ(r.committed, "");
  EXPECT_EQ(Display(), "\n");
  EXPECT_EQ(CandidateList.Count(), 0);
  EXPECT_FALSE(Press(kKeyBackspace).consumed);
}

TEST_F(CompositionTest, TheFrequencyTableOverFiveSteps) {
  SetOption(u"4ChStop", 1);  // the 4-letter code reads it
  InstallLines({"abcd x", "abcd y", "abcd z"});
  struct {
    const char* shown;
    int32_t key;
    const char* committed;
  } steps[] = {
      {"1.x2;y3.z", '3', "z"},
      {"1.z2;y3.x", '1', "z"},
      {"1.z2;y3.x", ';', "y"},
      {"1.y2;x3.z", '2', "x"},
  };
  for (const auto& s : steps) {
    Type("abcd");
    EXPECT_EQ(Options.fourChStop, 1);
    EXPECT_EQ(Row(), s.shown) << s.committed;
    EXPECT_EQ(Press(s.key).committed, s.committed);
  }
  Type("abcd");
  EXPECT_EQ(Row(), "1.x2;y3.z");
  Press(kKeyEscape);
  EXPECT_EQ(SavedFrequencyFile(), std::string("\nabcd 0\0", 8));
}

TEST_F(CompositionTest, SelectionsRecordWhileAdjustmentIsOff) {
  InstallLines({"ab x", "ab y", "ab z"});
  EXPECT_EQ(Type("ab1"), "x");  // the first never records
  EXPECT_EQ(Type("ab;"), "y");
  Type("ab");
  EXPECT_EQ(Row(), "1.x2;y3.z");  // recorded but not applied
  Press(kKeyEscape);
  EXPECT_EQ(SavedFrequencyFile(), std::string("\nab 1\0", 6));
}

TEST_F(CompositionTest, PreferenceOnlyOnTheFirstPage) {
  SetOption(u"4ChStop", 1);
  InstallTwentyWithSevenFitting("abcd");  // four letters: the option is read
  Type("abcd");
  EXPECT_EQ(Press('3').committed, kTwenty[2]);
  Type("abcd");
  std::vector<std::string> first = Slice(kTwenty, 0, 7);
  std::swap(first[0], first[2]);
  EXPECT_EQ(Row(), Utf8(Labels(first)));
  Press('=');
  EXPECT_EQ(Row(), Page(7, 14));  // no exchange away from the first page
  Press('-');
  EXPECT_EQ(Row(), Utf8(Labels(first)));
}

// The preference applies to the first page only, so only a selection there
// is recorded: a later page's index would put another candidate first.
TEST_F(CompositionTest, OnlySelectionsOnTheFirstPageAreRecorded) {
  SetOption(u"4ChStop", 1);
  InstallTwentyWithSevenFitting("abcd");
  const struct {
    const char* keys;  // after the code
    std::string committed;
    std::string saved;
  } cases[] = {
      {"=3", kTwenty[9], std::string(1, '\0')},
      {"=;", kTwenty[8], std::string(1, '\0')},
      {"==2", kTwenty[15], std::string(1, '\0')},
      {"=-3", kTwenty[2], std::string("\nabcd 2\0", 8)},  // back on the first page
      {"3", kTwenty[2], std::string("\nabcd 2\0", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    FreqStore.Unload();
    RemoveDeviceFile(u"\\windows\\TekaFreq.idx");
    FreqStore.Load();
    EXPECT_EQ(Type(std::string("abcd") + c.keys), c.committed);
    Type("abcd");
    std::vector<std::string> first = Slice(kTwenty, 0, 7);
    if (c.saved.size() > 1) std::swap(first[0], first[2]);
    EXPECT_EQ(Row(), Utf8(Labels(first)));
    Press(kKeyEscape);
    EXPECT_EQ(SavedFrequencyFile(), c.saved);
  }
}

TEST_F(CompositionTest, OptionsAreReadAgainAtFourLetters) {
  InstallLines({"abcde x"});
  // As read when the window was made, from values no longer stored.
  ASSERT_TRUE(UseOptionsUnstored({{u"4ChOnly", 1}, {u"4ChStop", 0}, {u"Curfollow", 1}}));
  Type("abc");
  EXPECT_EQ(Options.fourChOnly, 1);
  // The options dialog stores new values meanwhile; "4ChOnly" is absent.
  SetOption(u"4ChStop", 1);
  SetOption(u"Curfollow", 0);
  SetOption(u"Sentence", 2);
  Type("d");
  EXPECT_EQ(Options.fourChOnly, 0);
  EXPECT_EQ(Options.fourChStop, 1);
  EXPECT_EQ(Options.curfollow, 0);
  EXPECT_EQ(Options.partialSelect, 0);
  EXPECT_EQ(Options.sentence, 2);
  // Not at five letters.
  SetOption(u"4ChStop", 0);
  SetOption(u"4ChOnly", 1);
  Type("e");
  EXPECT_EQ(Options.fourChStop, 1);
  EXPECT_EQ(Options.fourChOnly, 0);
  // Back at four, by Backspace.
  Press(kKeyBackspace);
  EXPECT_EQ(Options.fourChStop, 0);
  EXPECT_EQ(Options.fourChOnly, 1);
  // Without the settings key the defaults apply.
  ASSERT_TRUE(DeleteRegistryTree(kSettingsKey));
  Press(kKeyEscape);
  Type("abcd");
  EXPECT_EQ(Options.fourChOnly, 0);
  EXPECT_EQ(Options.fourChStop, 0);
  EXPECT_EQ(Options.curfollow, 1);
  EXPECT_EQ(Options.partialSelect, 1);
  EXPECT_EQ(Options.sentence, 1);
}

TEST_F(CompositionTest, WithoutATableLettersStillCompose) {
  // No files at all.
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  EXPECT_EQ(Type("nihao"), "");
  EXPECT_EQ(Display(), "\nnihao");
  EXPECT_EQ(Press(kKeyEnter).committed, "nihao");
  Type("ni");
  EXPECT_TRUE(Press(' ').consumed);
  EXPECT_EQ(Display(), "\n");
}

}  // namespace
