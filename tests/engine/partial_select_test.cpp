// Partial selection through EngineHandleKey: after a code's own candidates
// its list goes on with the words of its leading syllables; picking one
// commits it and keeps the rest of the letters spelled. Against the sample
// dictionary of data/sample, the default dictionary and small tables.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ime/engine/partial_select.h"
#include "tests/support/test_bar.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

bool ReadHostFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

std::vector<std::string> Head(const std::vector<std::string>& v, size_t n) {
  return std::vector<std::string>(v.begin(), v.begin() + long(n < v.size() ? n : v.size()));
}

class PartialSelectTest : public KeyEngineTest {
 protected:
  void SetUp() override {
    KeyEngineTest::SetUp();
    SwitchOption(1);
  }

  // As the options dialog stores it and the panel reads it.
  void SwitchOption(uint32_t on) { UseOption(u"PartialSelect", on); }

  // Copies a dictionary folder's table and prefix index to the device and
  // opens them as the SIP window does.
  void InstallDictionary(const std::string& folder) {
    TableFiles files;
    ASSERT_TRUE(ReadHostFile(folder + "/Total_MB.txt", &files.table)) << folder;
    ASSERT_TRUE(ReadHostFile(folder + "/Total_MB.idx", &files.index)) << folder;
    table_ = files.table;
    InstallTable(files);
  }

  // The texts (UTF-8) of the table's lines, in file order: with prefix every
  // line that begins with code, otherwise the first run of lines whose code
  // is code itself.
  std::vector<std::string> TableTexts(const std::string& code, bool prefix) const {
    std::vector<std::string> texts;
    std::istringstream in(table_);
    std::string line;
    bool inRun = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t blank = line.find(' ');
      if (blank == std::string::npos) continue;
      std::string lineCode = line.substr(0, blank);
      bool begins = lineCode.compare(0, code.size(), code) == 0;
      if (!prefix && inRun && lineCode != code) break;
      if (prefix ? begins : lineCode == code) {
        texts.push_back(Utf8FromGbk(line.substr(blank + 1)));
        inRun = true;
      }
    }
    return texts;
  }

  static std::string Utf8FromGbk(const std::string& gbk) {
    char16_t out[kCandidateUnits];
    int n = ActiveConverter->ToUnicode(gbk.c_str(), int(gbk.size()), out, kCandidateUnits);
    return n > 0 ? Utf8(std::u16string(out)) : std::string();
  }

  std::string table_;
};

// One step of a key sequence and what the user sees after it.
struct Step {
  const char* keys;       // typed one by one
  const char* committed;  // the texts sent, run together
  const char* composition;
  std::vector<std::string> pageStart;  // the first candidates of the page
};

struct Sequence {
  const char* name;
  std::vector<Step> on;   // with "PartialSelect" 1
  std::vector<Step> off;  // the same keys with it 0
};

// Against the sample dictionary: own candidates (prefix-matched) first, then
// the words of the leading syllables, longest first.
const Sequence kSampleSequences[] = {
    {"WomenPickWoKeepsMen",
     {{"women", "", "women", {"我们", "我", "握", "我们"}},
      {"2", "我", "men", {"们", "门"}},
      {"1", "们", "", {}}},
     {{"women", "", "women", {"我们"}},
      {"2", "", "women", {"我们"}},  // beyond the page: passed on
      {"1", "我们", "", {}}}},
    {"BlankOnACodeWithoutOwnWordsTakesTheLongestPart",
     {{"tixue", "", "tixue", {"题", "体", "提"}},
      {" ", "题", "xue", {"学", "雪", "血", "学生"}},
      {" ", "学", "", {}}},
     {{"tixue", "", "tixue", {}},
      {" ", "", "", {}}}},
    {"LongestPartFirst",
     {{"zhongguoren", "", "zhongguoren", {"中国人", "中国", "中", "种", "重"}},
      {"2", "中国", "ren", {"人", "认", "任", "人们"}}},
     {{"zhongguoren", "", "zhongguoren", {"中国人"}}}},
    {"NoPartHasAWordTheBlankDiscards",
     {{"kanshu", "", "kanshu", {}},
      {" ", "", "", {}},
      {"dingdingx", "", "dingdingx", {"定", "顶", "丁"}}},
     {{"kanshu", "", "kanshu", {}},
      {" ", "", "", {}},
      {"dingdingx", "", "dingdingx", {}}}},
    {"UnreadableLettersOfferNoPart",
     {{"shangv", "", "shangv", {}}, {"2", "", "shangv", {}}},
     {{"shangv", "", "shangv", {}}, {"2", "", "shangv", {}}}},
    {"PartsOfPartsOneAfterAnother",
     {{"nihaoma", "", "nihaoma", {"你好", "你", "尼"}},
      {" ", "你好", "ma", {"吗", "妈", "马"}},
      {" ", "吗", "", {}}},
     {{"nihaoma", "", "nihaoma", {}}, {" ", "", "", {}}}},
    {"BackspaceAfterACutEditsTheRest",
     {{"wenti", "", "wenti", {"问题"}},
      {"women", "", "wentiwomen", {"问题"}},
      {"1", "问题", "women", {"我们", "我"}},
      {"\b", "", "wome", {"我们", "我", "握"}}},
     {{"wentiwomen", "", "wentiwomen", {}}}},
};

class SampleSequenceTest : public PartialSelectTest, public ::testing::WithParamInterface<Sequence> {};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

TEST_P(SampleSequenceTest, OnAndOff) {
  InstallDictionary(TEKA_SAMPLE_DICT);
  for (uint32_t on : {1u, 0u}) {
    SwitchOption(on);
    Press(kKeyEscape);
    for (const Step& s : on ? GetParam().on : GetParam().off) {
      SCOPED_TRACE(std::string(on ? "on, " : "off, ") + s.keys);
      std::string committed;
      for (const char* k = s.keys; *k != 0; ++k) {
        int32_t key = *k == '\b' ? int32_t(kKeyBackspace) : int32_t(static_cast<unsigned char>(*k));
        committed += Press(key).committed;
      }
      EXPECT_EQ(committed, s.committed);
      EXPECT_EQ(Composition(), s.composition);
      EXPECT_EQ(Head(Candidates(), s.pageStart.size()), s.pageStart);
      if (s.pageStart.empty()) {
        EXPECT_THAT(Candidates(), IsEmpty());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sample, SampleSequenceTest, ::testing::ValuesIn(kSampleSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST_F(PartialSelectTest, DefaultDictionaryWomenAndHenzang) {
  InstallDictionary(TEKA_DEFAULT_DICT);
  // women: its own words, then those of wo; picking 我 leaves men spelled.
  Type("women");
  std::vector<std::string> own = TableTexts("women", true);
  ASSERT_FALSE(own.empty());
  std::vector<std::string> page = Candidates();
  ASSERT_GT(page.size(), own.size());
  EXPECT_EQ(Head(page, own.size()), own);
  EXPECT_EQ(page[own.size()], "我");
  KeyResult r = Press(char('1' + own.size()));
  EXPECT_TRUE(r.consumed);
  EXPECT_EQ(r.committed, "我");
  EXPECT_EQ(Composition(), "men");
  EXPECT_THAT(Head(Candidates(), 3), ElementsAre("们", "门", "闷"));
  EXPECT_EQ(Type("1"), "们");
  EXPECT_EQ(Display(), "\n");

  // henzang has no word of its own: the blank takes 很 (hen|zang, never
  // he|nzang) and leaves zang, whose first word the next blank takes.
  Type("henzang");
  ASSERT_THAT(TableTexts("henzang", true), IsEmpty()) << "the premise: henzang is no word";
  ASSERT_FALSE(Candidates().empty());
  EXPECT_EQ(Candidates()[0], "很");
  EXPECT_EQ(Press(' ').committed, "很");
  EXPECT_EQ(Composition(), "zang");
  EXPECT_EQ(Head(Candidates(), 1), Head(TableTexts("zang", true), 1));
  EXPECT_EQ(Press(' ').committed, Head(TableTexts("zang", true), 1)[0]);
  EXPECT_EQ(Composition(), "");
}

// Pages run on from the code's own candidates into the words of its parts
// and back with "-": every page is the next slice of one list (shimen: two
// words of its own, then the many characters read shi).
TEST_F(PartialSelectTest, PagingAcrossTheOwnCandidatesIntoThePartsAndBack) {
  InstallDictionary(TEKA_DEFAULT_DICT);
  std::vector<std::string> whole = TableTexts("shimen", true);
  const size_t ownCount = whole.size();
  for (const std::string& t : TableTexts("shime", false)) whole.push_back(t);
  for (const std::string& t : TableTexts("shi", false)) whole.push_back(t);
  ASSERT_GT(whole.size(), size_t(3 * kPageLimit));

  Type("shimen");
  std::vector<size_t> starts;
  size_t at = 0;
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(page);
    ASSERT_GT(Engine.shownCount, 0);
    std::vector<std::string> shown = Head(Candidates(), size_t(Engine.shownCount));
    EXPECT_EQ(shown, std::vector<std::string>(whole.begin() + long(at), whole.begin() + long(at + shown.size())));
    EXPECT_EQ(Line.hitBoxCount, Engine.shownCount);
    starts.push_back(at);
    at += shown.size();
    EXPECT_TRUE(Press('=').consumed);
    EXPECT_EQ(Composition(), "shimen");
  }
  EXPECT_GT(at, ownCount) << "the pages reached the words of shi";
  for (int page = 2; page >= 0; --page) {
    EXPECT_TRUE(Press('-').consumed);
    EXPECT_EQ(Candidates()[0], whole[starts[size_t(page)]]) << page;
  }
  // A digit on a later page picks from that page: a word of shi keeps men.
  Press('=');
  Press('=');
  std::vector<std::string> third = Candidates();
  ASSERT_FALSE(third.empty());
  ASSERT_GE(starts[2], ownCount) << "the third page holds words of shi only";
  EXPECT_EQ(Press('1').committed, third[0]);
  EXPECT_EQ(Composition(), "men");
}

// The two sides of a line that both begin with the typed letters: a split
// lands only where the rest begins a syllable.
TEST_F(PartialSelectTest, ASplitNeverFallsInsideASyllable) {
  InstallLines({"he 和", "he 喝", "hen 很", "hen 狠", "henh 错", "nhao 错"});
  Type("henhao");
  EXPECT_THAT(Candidates(), ElementsAre("很", "狠"));
  EXPECT_EQ(Press(' ').committed, "很");
  EXPECT_EQ(Composition(), "hao");
  EXPECT_THAT(Candidates(), IsEmpty());
  // he|n is a reading of hen, so 和 follows the own words of hen.
  Press(kKeyEscape);
  Type("hen");
  EXPECT_THAT(Candidates(), ElementsAre("很", "狠", "错", "和", "喝"));
}

// Only the lines whose code is exactly the part count, in table order, and
// only their first run in the part's lines: a table sorted by code holds
// them all there, one ordered by use its commonest.
TEST_F(PartialSelectTest, ExactPartLinesTheirFirstRunInTableOrder) {
  InstallLines({"xi 西", "xia 下", "xiab 错", "xia 夏", "xian 先", "xiang 想", "xi 洗"});
  Type("xian");
  // xian's own (xiang begins with xian), then xia (xia|n...), then xi (xi|an).
  EXPECT_THAT(Candidates(), ElementsAre("先", "想", "下", "西"));
  EXPECT_EQ(Press('3').committed, "下");
  EXPECT_EQ(Composition(), "n");
  Press(kKeyEscape);
  // Lines of longer codes before the run are passed over.
  InstallLines({"xian 先", "xi 西", "xi 洗", "xia 下"});
  Type("xian");
  EXPECT_THAT(Candidates(), ElementsAre("先", "西", "洗"));
  EXPECT_EQ(Press('3').committed, "洗");
  EXPECT_EQ(Composition(), "an");
}

TEST_F(PartialSelectTest, FrequencyFileUntouchedBySplitSelections) {
  InstallDictionary(TEKA_SAMPLE_DICT);
  EXPECT_EQ(Type("women3"), "握");  // a word of wo
  EXPECT_EQ(Composition(), "men");
  EXPECT_EQ(Type("2"), "门");  // the second of men's own: recorded
  EXPECT_EQ(Type("tixue "), "题");
  EXPECT_EQ(Type(" "), "学");
  EXPECT_EQ(SavedFrequencyFile(), std::string("\nmen 1\0", 7));
}

TEST_F(PartialSelectTest, AWordOfAPartLeavesNoMarkOnTheNextList) {
  // nim has no line: its list is ni's words, each standing for two letters.
  // After Backspace the same words are ni's own, and a selection of the
  // second is recorded for ni as any own candidate is.
  InstallLines({"ni 你", "ni 呢", "nin 您"});
  Type("nim");
  EXPECT_THAT(Candidates(), ElementsAre("你", "呢"));
  Press(kKeyBackspace);
  EXPECT_THAT(Candidates(), ElementsAre("你", "呢", "您"));
  EXPECT_EQ(Type("2"), "呢");
  EXPECT_EQ(Composition(), "");
  EXPECT_EQ(SavedFrequencyFile(), std::string("\nni 1\0", 6));
}

TEST_F(PartialSelectTest, PreferenceNeverMovesAWordOfAPart) {
  FreqStore.Unload();
  ASSERT_TRUE(WriteDeviceFile(u"\\windows\\TekaFreq.idx", std::string("\ntixue 2\nwomen 1") + std::string(1, '\0')));
  FreqStore.Load();
  UseOption(u"4ChStop", 1);
  InstallDictionary(TEKA_SAMPLE_DICT);
  Type("tixue");
  EXPECT_THAT(Candidates(), ElementsAre("题", "体", "提"));
  Press(kKeyEscape);
  // women has one word of its own: the record points past it.
  Type("women");
  EXPECT_THAT(Head(Candidates(), 2), ElementsAre("我们", "我"));
}

TEST_F(PartialSelectTest, NoFollowOnWordsWhileLettersStaySpelled) {
  InstallDictionary(TEKA_SAMPLE_DICT);
  std::string assoc;
  ASSERT_TRUE(ReadHostFile(std::string(TEKA_SAMPLE_DICT) + "/findindex.idx", &assoc));
  InstallAssociationIndex(assoc);
  Type("women");
  KeyResult r = PressAndAssociate('2');
  EXPECT_EQ(r.committed, "我");
  EXPECT_EQ(Composition(), "men");
  EXPECT_THAT(Candidates(), ElementsAre("们", "门"));
  // A commit that empties the code still offers them: 我 is followed by 们 (我们).
  Press(kKeyEscape);
  Type("wo");
  EXPECT_EQ(PressAndAssociate('1').committed, "我");
  EXPECT_THAT(Candidates(), ElementsAre("们"));
  EXPECT_EQ(Composition(), "");
}

// With the option on, a code without parts pages exactly as without it.
TEST_F(PartialSelectTest, OwnCandidatesPageAsBefore) {
  InstallDictionary(TEKA_DEFAULT_DICT);
  for (const char* code : {"shi", "zhong", "a", "xiang"}) {
    std::vector<std::vector<std::string>> pages[2];
    for (uint32_t on : {0u, 1u}) {
      SwitchOption(on);
      Press(kKeyEscape);
      Type(code);
      for (int i = 0; i < 4; ++i) {
        pages[on].push_back(Head(Candidates(), size_t(Engine.shownCount)));
        Press('=');
      }
    }
    // The own candidates come first either way; shi, zhong and a have no
    // parts, xiang's own list is longer than four pages.
    EXPECT_EQ(pages[1], pages[0]) << code;
  }
}

}  // namespace
