// The keys of sentence input ("Sentence" on): spellings of up to 63
// letters, the apostrophe between syllables, one-letter syllables as parts,
// and the blank sending a spelling without candidates as typed. Each case
// also runs with the option off, where the engine is as it was.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_bar.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> Head(const std::vector<std::string>& v, size_t n) {
  return std::vector<std::string>(v.begin(), v.begin() + long(n < v.size() ? n : v.size()));
}

bool ReadHostFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

// Grouped by their first two letters, as the prefix index needs; no block
// begins with "od" or "oh".
const std::vector<std::string> kLines = {
    "an 安",       "de 的",   "de 得",     "ha 哈", "hao 好", "hao 号", "ming 明", "mingwei 名为", "o 哦",
    "o 噢",        "wei 为",  "xi 西",     "xi 系", "xian 先", "xian 西安", "xian 线",
};

class SentenceKeysTest : public KeyEngineTest {
 protected:
  void SetUp() override {
    KeyEngineTest::SetUp();
    Switch(u"PartialSelect", &Options.partialSelect, 1);
    Switch(u"Sentence", &Options.sentence, 1);
  }

  // As the options dialog stores an option and the panel reads it.
  void Switch(const char16_t* name, int32_t* flag, uint32_t on) {
    SetOption(name, on);
    *flag = int32_t(on);
  }

  // Types each character, the apostrophe as the separator key, \b as
  // Backspace, \n as Enter; returns the texts committed.
  std::string Spell(const std::string& keys) {
    std::string committed;
    for (char c : keys) committed += Press(KeyOf(c)).committed;
    return committed;
  }

  static int32_t KeyOf(char c) {
    if (c == '\'') return kKeyApostrophe;
    if (c == '\b') return kKeyBackspace;
    if (c == '\n') return kKeyEnter;
    return static_cast<unsigned char>(c);
  }

  // The number of refused keys the device was told of; -1 where the test
  // cannot see it (the device's beep under Wine).
  static int RefusedSignals() {
#ifdef _WIN32
    return -1;
#else
    return FakeRefusedKeySignals();
#endif
  }

  void InstallDefaultDictionary() {
    TableFiles files;
    ASSERT_TRUE(ReadHostFile(std::string(TEKA_DEFAULT_DICT) + "/Total_MB.txt", &files.table));
    ASSERT_TRUE(ReadHostFile(std::string(TEKA_DEFAULT_DICT) + "/Total_MB.idx", &files.index));
    InstallTable(files);
  }
};

// One step of a key sequence and what the user sees after it.
struct Step {
  const char* keys;
  const char* committed;
  const char* composition;
  std::vector<std::string> pageStart;  // empty: no candidate at all
};

struct Sequence {
  const char* name;
  std::vector<Step> on;   // "Sentence" 1
  std::vector<Step> off;  // the same keys with it 0
};

void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

const Sequence kSequences[] = {
    {"ApostropheKeepsTheSyllablesApart",
     {{"xi'an", "", "xi'an", {"西安", "西", "系"}}, {" ", "西安", "", {}}},
     // Without sentence input the engine does not take the key: the caller
     // gives it its usual meaning, and xian is one syllable.
     {{"xi'an", "", "xian", {"先", "西安", "线", "西", "系"}}, {" ", "先", "", {}}}},
    {"WithoutApostropheXianIsOneSyllable",
     {{"xian", "", "xian", {"先", "西安", "线", "西", "系"}}},
     {{"xian", "", "xian", {"先", "西安", "线", "西", "系"}}}},
    {"OneLetterSyllableStartsTheParts",
     {{"odemingwei", "", "odemingwei", {"哦", "噢"}},
      {"1", "哦", "demingwei", {"的", "得"}},
      {"1", "的", "mingwei", {"名为", "明"}},
      {"1", "名为", "", {}}},
     {{"odemingwei", "", "odemingwei", {}}, {" ", "", "", {}}}},
    {"OneLetterPartWithoutABlockForTheFirstTwoLetters",
     {{"ohao", "", "ohao", {"哦", "噢"}}, {"2", "噢", "hao", {"好", "号"}}},
     {{"ohao", "", "ohao", {}}}},
    {"PickBeforeAnApostropheTakesItAlong",
     {{"xi'anhao", "", "xi'anhao", {"西安", "西", "系"}},
      {"2", "西", "anhao", {"安"}},
      {"1", "安", "hao", {"好", "号"}}},
     {{"xi'anhao", "", "xianhao", {"先", "西安", "线", "西", "系"}}}},
    {"BlankWithoutCandidatesSendsTheSpellingAsTyped",
     {{"zz'z", "", "zz'z", {}}, {" ", "zz'z", "", {}}, {"qq", "", "qq", {}}, {" ", "qq", "", {}}},
     {{"zz'z", "", "zzz", {}}, {" ", "", "", {}}, {"qq", "", "qq", {}}, {" ", "", "", {}}}},
    {"ApostropheEditing",
     // Not on an empty code; not twice in a row; Backspace takes it away.
     {{"'", "", "", {}},
      {"xi'", "", "xi'", {"西", "系"}},
      {"'", "", "xi'", {"西", "系"}},
      {"\b", "", "xi", {"西", "系"}},
      {"'an\n", "xi'an", "", {}}},
     {{"'", "", "", {}}, {"xi'", "", "xi", {"西", "系"}}, {"'", "", "xi", {"西", "系"}}}},
};

class SentenceSequenceTest : public SentenceKeysTest, public ::testing::WithParamInterface<Sequence> {};

TEST_P(SentenceSequenceTest, OnAndOff) {
  InstallLines(kLines);
  for (uint32_t on : {1u, 0u}) {
    Switch(u"Sentence", &Options.sentence, on);
    Press(kKeyEscape);
    for (const Step& s : on ? GetParam().on : GetParam().off) {
      SCOPED_TRACE(std::string(on ? "on, " : "off, ") + s.keys);
      EXPECT_EQ(Spell(s.keys), s.committed);
      EXPECT_EQ(Composition(), s.composition);
      EXPECT_EQ(Head(Candidates(), s.pageStart.size()), s.pageStart);
      if (s.pageStart.empty()) {
        EXPECT_THAT(Candidates(), IsEmpty());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, SentenceSequenceTest, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) { return info.param.name; });

TEST_F(SentenceKeysTest, TheApostropheIsTheEnginesOnlyWithinASpelling) {
  InstallLines(kLines);
  // No code: not consumed, and the row and the page stack stay as they are.
  EXPECT_FALSE(Press(kKeyApostrophe).consumed);
  Type("xi");
  EXPECT_TRUE(Press(kKeyApostrophe).consumed);
  Switch(u"Sentence", &Options.sentence, 0);
  Press(kKeyEscape);
  Type("xi");
  EXPECT_FALSE(Press(kKeyApostrophe).consumed) << "without sentence input it is no separator";
  EXPECT_EQ(Composition(), "xi");
}

TEST_F(SentenceKeysTest, ASpellingOfFortyLettersKeepsEveryLetter) {
  InstallLines(kLines);
  const std::string spelling = "jintiantianqihenhaowomenqugongyuansanbuba";
  ASSERT_EQ(spelling.size(), 41u);
  const std::string forty = spelling.substr(0, 40);
  int refused = RefusedSignals();
  EXPECT_EQ(Spell(forty), "");
  EXPECT_EQ(Composition(), forty);
  EXPECT_EQ(Display(), Row() + "\n" + forty);
  if (refused >= 0) {
    EXPECT_EQ(RefusedSignals(), refused);
  }
  EXPECT_EQ(Spell("\n"), forty) << "Enter sends every letter";
  EXPECT_EQ(Composition(), "");

  // Without sentence input the 16th letter and all after it are swallowed,
  // silently, as they always were.
  Switch(u"Sentence", &Options.sentence, 0);
  EXPECT_EQ(Spell(forty), "");
  EXPECT_EQ(Composition(), forty.substr(0, 15));
  if (refused >= 0) {
    EXPECT_EQ(RefusedSignals(), refused);
  }
  EXPECT_EQ(Spell("\n"), forty.substr(0, 15));
}

TEST_F(SentenceKeysTest, ALetterPastSixtyThreeIsRefusedWithASign) {
  InstallLines(kLines);
  std::string spelling;
  while (spelling.size() < 63) spelling += "wo";
  spelling.resize(63);
  Spell(spelling);
  ASSERT_EQ(Composition(), spelling);
  const std::string row = Row();
  int refused = RefusedSignals();
  for (int32_t key : {int32_t('a'), int32_t(kKeyApostrophe)}) {
    SCOPED_TRACE(key);
    KeyResult r = Press(key);
    EXPECT_TRUE(r.consumed) << "the key never reaches the application";
    EXPECT_EQ(r.committed, "");
    EXPECT_EQ(Composition(), spelling);
    EXPECT_EQ(Row(), row);
    if (refused >= 0) {
    EXPECT_EQ(RefusedSignals(), ++refused) << "the device beeps";
  }
  }
  // The letters are all still there: Backspace takes the last one.
  Press(kKeyBackspace);
  EXPECT_EQ(Composition(), spelling.substr(0, 62));
  EXPECT_EQ(Spell("\n"), spelling.substr(0, 62));
}

TEST_F(SentenceKeysTest, SixteenthLetterWithTheOptionOffChangesNothing) {
  InstallLines(kLines);
  Switch(u"Sentence", &Options.sentence, 0);
  Type("xianxianxianxia");
  ASSERT_EQ(Composition(), "xianxianxianxia");
  const std::string display = Display();
  int refused = RefusedSignals();
  bar_.ClearRepaints();
  KeyResult r = Press('n');
  EXPECT_TRUE(r.consumed);
  EXPECT_EQ(r.committed, "");
  EXPECT_EQ(Display(), display);
  PixelRect bounds;
  EXPECT_FALSE(bar_.RepaintedBounds(&bounds)) << "no lookup, no repaint";
  if (refused >= 0) {
    EXPECT_EQ(RefusedSignals(), refused) << "and no beep";
  }
}

TEST_F(SentenceKeysTest, LongSpellingsHaveNoFrequencyRecord) {
  InstallLines({"wo 我", "wo 窝", "wowowowowowowowo 我我", "wowowowowowowowo 窝窝"});
  UseOption(u"4ChStop", 1);
  // 16 letters: the store keys by 15, so a record would be that of wowowowowowowow.
  Spell("wowowowowowowowo");
  ASSERT_EQ(Head(Candidates(), 2), (std::vector<std::string>{"我我", "窝窝"}));
  EXPECT_EQ(Spell("2"), "窝窝");
  Spell("wowowowowowowowo");
  EXPECT_EQ(Head(Candidates(), 2), (std::vector<std::string>{"我我", "窝窝"})) << "no preference moved 窝窝";
  Press(kKeyEscape);
  EXPECT_EQ(SavedFrequencyFile(), std::string(1, '\0')) << "nothing recorded";
}

TEST_F(SentenceKeysTest, DefaultDictionary) {
  InstallDefaultDictionary();
  EXPECT_EQ(Spell("xi'an"), "");
  EXPECT_EQ(Composition(), "xi'an");
  EXPECT_EQ(Head(Candidates(), 1), std::vector<std::string>{"西安"});
  EXPECT_EQ(Spell(" "), "西安");
  EXPECT_EQ(Spell("xian "), "先") << "one syllable without the apostrophe";

  // The rest of a spelling that starts with a one-letter syllable.
  Spell("odemingwei");
  ASSERT_FALSE(Candidates().empty());
  EXPECT_EQ(Candidates()[0], "哦");
  EXPECT_EQ(Spell("1"), "哦");
  EXPECT_EQ(Composition(), "demingwei");
  EXPECT_FALSE(Candidates().empty());
  Press(kKeyEscape);

  Switch(u"Sentence", &Options.sentence, 0);
  Spell("odemingwei");
  EXPECT_THAT(Candidates(), IsEmpty()) << "without one-letter parts";
  EXPECT_EQ(Spell(" "), "");
  EXPECT_EQ(Composition(), "");
}

}  // namespace
