// Sentence assembly through EngineHandleKey: the best sentence of a spelling
// first, taking it whole, taking a part and then the rest, learned phrases,
// and the old behaviour whenever the option is off or the word lattice is
// missing or damaged. Against the default dictionary and small fixtures.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ime/engine/lattice.h"
#include "ime/engine/phrase_store.h"
#include "ime/engine/sentence.h"
#include "tests/support/test_bar.h"

namespace {

using ::testing::ElementsAre;

const char16_t kLatticePath[] = u"\\Windows\\Total_MB.lat";
const char16_t kPhrasePath[] = u"\\Windows\\TekaPhrase.idx";

bool ReadHostFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *bytes = s.str();
  return true;
}

void PutU16(std::string* s, uint32_t v) {
  s->push_back(char(v & 0xFF));
  s->push_back(char(v >> 8));
}
void PutU32(std::string* s, uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}

// A code of a fixture lattice: its words (cost, UTF-8), cheapest first.
typedef std::map<std::string, std::vector<std::pair<int, std::string>>> LatticeCodes;

// The bytes of a lattice file of the codes, in pages of at most pageBytes.
std::string MakeLatticeFile(const LatticeCodes& codes, size_t longestInitials, size_t pageBytes = kLatticePageBytes) {
  std::string pages, directory, page, previous, first;
  uint32_t count = 0;
  size_t longest = 0;
  auto close = [&]() {
    if (page.empty()) return;
    PutU32(&directory, uint32_t(kLatticeHeaderBytes + pages.size()));
    PutU16(&directory, uint32_t(page.size()));
    PutU16(&directory, LatticeCheck(reinterpret_cast<const unsigned char*>(page.data()), page.size()) & 0xFFFF);
    directory.push_back(char(first.size()));
    directory += first;
    pages += page;
    page.clear();
    ++count;
  };
  for (const auto& c : codes) {
    longest = std::max(longest, c.first.size());
    auto entry = [&c](size_t shared) {
      std::string e;
      e.push_back(char(shared));
      e.push_back(char(c.first.size() - shared));
      e += c.first.substr(shared);
      e.push_back(char(c.second.size()));
      for (const auto& w : c.second) {
        std::string gbk = Gbk(w.second);
        e.push_back(char(w.first));
        e.push_back(char(gbk.size()));
        e += gbk;
      }
      return e;
    };
    size_t shared = 0;
    while (!page.empty() && shared < previous.size() && shared < c.first.size() && previous[shared] == c.first[shared]) ++shared;
    std::string e = entry(shared);
    if (!page.empty() && page.size() + e.size() > pageBytes) {
      close();
      e = entry(0);
    }
    if (page.empty()) first = c.first;
    page += e;
    previous = c.first;
  }
  close();
  std::string file(kLatticeMagic, 4);
  uint32_t dirOffset = uint32_t(kLatticeHeaderBytes + pages.size());
  PutU32(&file, count);
  PutU32(&file, dirOffset);
  PutU32(&file, uint32_t(directory.size()));
  PutU32(&file, uint32_t(dirOffset + directory.size()));
  PutU32(&file, uint32_t(longest));
  PutU32(&file, uint32_t(longestInitials));
  PutU32(&file, LatticeCheck(reinterpret_cast<const unsigned char*>(directory.data()), directory.size()));
  return file + pages + directory;
}

// A small dictionary: its table lines and the lattice of the same words.
const std::vector<std::string> kFixtureLines = {
    "jin 今", "jin 进", "jintian 今天", "jt 今天", "qi 起", "qi 气", "tian 天", "tian 田", "tianqi 天气", "tianqi 田七", "tq 天气",
};
LatticeCodes FixtureCodes() {
  return {{"jin", {{30, "今"}, {35, "进"}}},
          {"jintian", {{20, "今天"}}},
          {"jt", {{60, "今天"}}},
          {"qi", {{25, "起"}, {28, "气"}}},
          {"tian", {{22, "天"}, {40, "田"}}},
          {"tianqi", {{24, "天气"}, {90, "田七"}}},
          {"tq", {{62, "天气"}}}};
}

class SentenceTest : public KeyEngineTest {
 protected:
  void SetUp() override {
    KeyEngineTest::SetUp();
    RemoveDeviceFile(kLatticePath);
    RemoveDeviceFile(kPhrasePath);
    PhraseStore.Load();
    UseOption(u"Sentence", 1);
    // Partial selection as the product has it by default.
    UseOption(u"PartialSelect", 1);
  }

  // Copies the default dictionary's table, prefix index and (with lattice)
  // its word lattice to the device and opens them as the SIP window does.
  void InstallDefault(bool lattice = true) {
    std::string table, index, lat;
    ASSERT_TRUE(ReadHostFile(std::string(TEKA_DEFAULT_DICT) + "/Total_MB.txt", &table));
    ASSERT_TRUE(ReadHostFile(std::string(TEKA_DEFAULT_DICT) + "/Total_MB.idx", &index));
    ASSERT_TRUE(ReadHostFile(std::string(TEKA_DEFAULT_DICT) + "/Total_MB.lat", &lat));
    defaultLattice_ = lat;
    Lattice.Close();
    if (lattice) {
      ASSERT_TRUE(WriteDeviceFile(kLatticePath, lat));
    } else {
      RemoveDeviceFile(kLatticePath);
    }
    TableFiles files{table, index};
    InstallTable(files);
  }

  void InstallFixture(const std::string& lattice) {
    Lattice.Close();
    ASSERT_TRUE(WriteDeviceFile(kLatticePath, lattice));
    InstallLines(kFixtureLines);
  }

  // As the options dialog stores it and the engine reads it.
  void SwitchSentence(uint32_t on) { UseOption(u"Sentence", on); }

  // The key that selects candidate index of the page.
  static int32_t SelectionKeyFor(int index) {
    if (index == 0) return ' ';
    if (index == 1) return ';';
    if (index == 9) return '0';
    return '1' + index;
  }

  // The index of text among the candidates, or -1.
  int IndexOf(const std::string& text) {
    std::vector<std::string> c = Candidates();
    for (size_t i = 0; i < c.size(); ++i)
      if (c[i] == text) return int(i);
    return -1;
  }

  // Everything the user sees after each key of keys: consumed, committed
  // text, the row and the composition.
  std::vector<std::string> Trace(const std::string& keys) {
    Press(kKeyEscape);
    std::vector<std::string> seen;
    for (char k : keys) {
      int32_t key = k == '\b' ? int32_t(kKeyBackspace) : int32_t(static_cast<unsigned char>(k));
      KeyResult r = Press(key);
      seen.push_back(std::string(r.consumed ? "+" : "-") + r.committed + "|" + Display());
    }
    return seen;
  }

  std::string SavedPhraseFile() {
    PhraseStore.Unload();
    std::string bytes;
    EXPECT_TRUE(ReadDeviceFile(kPhrasePath, &bytes));
    return bytes;
  }

  std::string defaultLattice_;
};

// The first candidates after typing the keys, and what the blank then commits.
struct SentenceCase {
  const char* keys;
  std::vector<std::string> first;
  const char* blank;
};

TEST_F(SentenceTest, DefaultDictionarySentencesFirst) {
  InstallDefault();
  const SentenceCase cases[] = {
      {"jintiantianqi", {"今天天气"}, "今天天气"},
      {"jintiantianqihenhao", {"今天天气很好"}, "今天天气很好"},
      {"womenqugongyuansanbuba", {"我们去公园散步吧"}, "我们去公园散步吧"},
      {"womenqugongyuan", {"我们去公园", "我们"}, "我们去公园"},
      {"feijiqifei", {"飞机起飞", "飞机"}, "飞机起飞"},
      // The sentence is one word, the code's own first: shown once.
      {"henhao", {"很好", "很好的"}, "很好"},
      {"women", {"我们"}, "我们"},
      // One syllable has no sentence.
      {"xian", {"先"}, "先"},
  };
  for (const SentenceCase& c : cases) {
    SCOPED_TRACE(c.keys);
    Press(kKeyEscape);
    EXPECT_EQ(Type(c.keys), "");
    std::vector<std::string> shown = Candidates();
    ASSERT_GE(shown.size(), c.first.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + long(c.first.size())), c.first);
    EXPECT_EQ(Composition(), c.keys);
    KeyResult r = Press(' ');
    EXPECT_TRUE(r.consumed);
    EXPECT_EQ(r.committed, c.blank);
    EXPECT_EQ(Composition(), "");
    EXPECT_EQ(Display(), "\n");
  }
}

// An apostrophe between letters: no word runs across it, and a word looked
// up across it has a character for each part.
TEST_F(SentenceTest, ApostrophesSeparateTheSentencesWords) {
  InstallDefault();
  const struct {
    const char* code;
    const char* sentence;
  } cases[] = {
      {"xi'an", "西安"},
      {"jintian'tianqi", "今天天气"},
      {"women'qu", "我们去"},
  };
  for (const auto& c : cases) {
    char gbk[kSentenceGbkBytes + 1];
    int words = 0;
    ASSERT_TRUE(FindSentence(c.code, gbk, &words)) << c.code;
    EXPECT_EQ(std::string(gbk), Gbk(c.sentence)) << c.code;
  }
  char gbk[kSentenceGbkBytes + 1];
  int words = 0;
  EXPECT_FALSE(FindSentence("xian", gbk, &words));  // one syllable
  EXPECT_FALSE(FindSentence("'", gbk, &words));
  // Apostrophes alone hold no word: no sentence, not an empty one.
  for (const char* code : {"''", "'''''"}) {
    EXPECT_FALSE(FindSentence(code, gbk, &words)) << code;
    EXPECT_EQ(std::string(gbk), "") << code;
    EXPECT_EQ(words, 0) << code;
  }
  EXPECT_FALSE(FindSentence("jin''", gbk, &words) && std::string(gbk).empty());
}

// Letters that no syllables or initials can cut up (a typo: v begins no
// syllable, and only lv and nv are syllables with it) have no sentence, and the lattice is not read for them; a
// spelling that does cut up is searched as before.
TEST_F(SentenceTest, LettersNoWordsCanSpellReadNoLatticePage) {
  InstallDefault();
  char gbk[kSentenceGbkBytes + 1];
  int words = 0;
  for (const char* code : {"xiangv", "jintiangv", "womenqvu", "v'v"}) {
    ASSERT_TRUE(Lattice.Open(kLatticePath));  // no page read yet
    EXPECT_FALSE(FindSentence(code, gbk, &words)) << code;
    EXPECT_EQ(Lattice.bytesRead, 0u) << code;
  }
  ASSERT_TRUE(Lattice.Open(kLatticePath));
  ASSERT_TRUE(FindSentence("jintiantianqi", gbk, &words));
  EXPECT_EQ(std::string(gbk), Gbk("今天天气"));
  EXPECT_GT(Lattice.bytesRead, 0u);
  // Typed on, and taken back to what it was: the same sentence.
  EXPECT_FALSE(FindSentence("jintiantianqiv", gbk, &words));
  ASSERT_TRUE(FindSentence("jintiantianqi", gbk, &words));
  EXPECT_EQ(std::string(gbk), Gbk("今天天气"));
}

TEST_F(SentenceTest, APartTakenLeavesTheRestWithItsOwnSentence) {
  InstallDefault();
  Type("womenqugongyuan");
  int women = IndexOf("我们");
  ASSERT_GT(women, 0);
  EXPECT_EQ(Press(SelectionKeyFor(women)).committed, "我们");
  EXPECT_EQ(Composition(), "qugongyuan");
  ASSERT_FALSE(Candidates().empty());
  EXPECT_EQ(Candidates()[0], "去公园");
  EXPECT_EQ(Press(' ').committed, "去公园");
  EXPECT_EQ(Composition(), "");
}

TEST_F(SentenceTest, TwoPicksWithinOneSpellingAreLearned) {
  InstallDefault();
  Type("womenqu");
  ASSERT_EQ(Candidates()[0], "我们去");
  int women = IndexOf("我们");
  ASSERT_GT(women, 0);
  EXPECT_EQ(Press(SelectionKeyFor(women)).committed, "我们");
  ASSERT_EQ(Composition(), "qu");
  std::vector<std::string> qu = Candidates();
  ASSERT_GE(qu.size(), 2u);
  const std::string second = qu[1];  // not the first: the sentence would have given that
  EXPECT_EQ(Press(';').committed, second);

  // Next time the spelling offers the learned text first ...
  Type("womenqu");
  ASSERT_FALSE(Candidates().empty());
  EXPECT_EQ(Candidates()[0], "我们" + second);
  EXPECT_EQ(Press(' ').committed, "我们" + second);
  // ... and it is a word of longer spellings too.
  Type("womenqugongyuan");
  EXPECT_EQ(Candidates()[0], "我们" + second + "公园");
  Press(kKeyEscape);
  EXPECT_EQ(SavedPhraseFile(), Gbk("womenqu 我们" + second + "\n"));
}

TEST_F(SentenceTest, NoLearningWhenTheSpellingChangesBetweenThePicks) {
  InstallDefault();
  Type("womenqu");
  EXPECT_EQ(Press(SelectionKeyFor(IndexOf("我们"))).committed, "我们");
  Press(kKeyBackspace);  // qu -> q: another spelling
  Type("u");
  EXPECT_EQ(Press(';').committed.empty(), false);
  Type("womenqu");
  EXPECT_EQ(Candidates()[0], "我们去");
  Press(kKeyEscape);
  PhraseStore.Unload();
  EXPECT_FALSE(DeviceFileExists(kPhrasePath));
}

TEST_F(SentenceTest, FixtureSpellingsAndInitials) {
  InstallFixture(MakeLatticeFile(FixtureCodes(), 2));
  Type("jintiantianqi");
  EXPECT_THAT(Candidates(), ElementsAre("今天天气", "今天", "今", "进"));
  EXPECT_EQ(Press(' ').committed, "今天天气");
  // Initials codes, and initials beside full spellings.
  Type("jttq");
  EXPECT_EQ(Candidates()[0], "今天天气");
  EXPECT_EQ(Press(' ').committed, "今天天气");
  Type("jintiantq");
  EXPECT_EQ(Candidates()[0], "今天天气");
  Press(kKeyEscape);
  // Letters no word spells: no sentence, the row as without the lattice.
  Type("jintianx");
  EXPECT_THAT(Candidates(), ElementsAre("今天", "今", "进"));
}

// The frequency store keeps its rule under a sentence: a choice among the
// code's own candidates, which follow the sentence, comes first among them
// next time, and the sentence stays ahead.
TEST_F(SentenceTest, RememberedCandidateComesFirstAfterTheSentence) {
  std::vector<std::string> lines = kFixtureLines;
  lines.insert(lines.begin() + 3, {"jintiantianqi 今天田七", "jintiantianqi 金田天气"});
  Lattice.Close();
  ASSERT_TRUE(WriteDeviceFile(kLatticePath, MakeLatticeFile(FixtureCodes(), 2)));
  InstallLines(lines);
  UseOption(u"4ChStop", 1);
  Type("jintiantianqi");
  ASSERT_THAT(Candidates(), ElementsAre("今天天气", "今天田七", "金田天气", "今天", "今", "进"));
  EXPECT_EQ(Press('3').committed, "金田天气");
  Type("jintiantianqi");
  EXPECT_THAT(Candidates(), ElementsAre("今天天气", "金田天气", "今天田七", "今天", "今", "进"));
  EXPECT_EQ(Press(' ').committed, "今天天气");
}

TEST_F(SentenceTest, WordsOnManyPagesAreFound) {
  LatticeCodes codes = FixtureCodes();
  // Filler codes before and after, over many small pages.
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b) {
      codes[std::string("ba") + a + b].push_back({100, "八"});
      codes[std::string("zu") + a + b].push_back({100, "组"});
    }
  InstallFixture(MakeLatticeFile(codes, 2, 64));
  Type("jintiantianqi");
  EXPECT_EQ(Candidates()[0], "今天天气");
  EXPECT_GT(Lattice.bytesRead, 0u);
  EXPECT_LT(Lattice.bytesRead, 64u * 40);
}

// The same keys give the same rows, commits and compositions as the engine
// without sentence assembly: with the option off, and with the lattice
// missing or damaged in any way. The other keys of sentence input (the
// blank sending a spelling without candidates as typed) stay with the
// option, so a damaged lattice gives the rows of a missing one.
TEST_F(SentenceTest, OffMissingOrDamagedLatticeGivesTodaysRows) {
  const std::string keys = "jintiantianqi=-\b\b 2womenq 1jttq ";
  const std::string good = MakeLatticeFile(FixtureCodes(), 2);
  SwitchSentence(0);
  InstallFixture(good);
  const std::vector<std::string> today = Trace(keys);
  ASSERT_FALSE(today.empty());

  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::string flippedPage = good;
  flippedPage[kLatticeHeaderBytes + 3] ^= 0x01;
  std::string wrongSize = good;
  wrongSize[16] ^= 0x01;
  std::string wrongDirectory = good;
  wrongDirectory[good.size() - 2] ^= 0x01;
  std::string hugeCount = good;
  hugeCount[7] = char(0x7F);
  const Damage damages[] = {
      {"missing", ""},
      {"empty", std::string()},
      {"header only", good.substr(0, kLatticeHeaderBytes)},
      {"bad magic", "XKL1" + good.substr(4)},
      {"cut short", good.substr(0, good.size() - 1)},
      {"one byte more", good + "x"},
      {"wrong size field", wrongSize},
      {"directory changed", wrongDirectory},
      {"page count beyond the directory", hugeCount},
      {"a page byte changed", flippedPage},
  };
  SwitchSentence(1);
  std::vector<std::string> withoutLattice;
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    if (std::string(d.name) == "missing") {
      Lattice.Close();
      RemoveDeviceFile(kLatticePath);
      InstallLines(kFixtureLines);
      withoutLattice = Trace(keys);
      ASSERT_EQ(withoutLattice.size(), today.size());
      // Only the blanks on womenq and jttq, which have no candidate, differ:
      // they send the letters instead of dropping them.
      int differing = 0;
      for (size_t i = 0; i < today.size(); ++i) differing += withoutLattice[i] != today[i];
      EXPECT_EQ(differing, 2);
    } else {
      InstallFixture(d.bytes);
      EXPECT_EQ(Trace(keys), withoutLattice);
    }
  }
  // And the good lattice with the option off.
  SwitchSentence(0);
  InstallFixture(good);
  EXPECT_EQ(Trace(keys), today);
}

TEST_F(SentenceTest, OptionOffOnTheDefaultDictionaryGivesTodaysRows) {
  const std::string keys = "womenqugongyuan 3jintiantianqi=-\bhenhao;";
  SwitchSentence(0);
  InstallDefault(false);
  const std::vector<std::string> withoutLattice = Trace(keys);
  SwitchSentence(0);
  InstallDefault(true);
  EXPECT_EQ(Trace(keys), withoutLattice);
}

TEST_F(SentenceTest, DamagedLearnedPhraseFileKeepsItsGoodRecordsAndIsRewritten) {
  PhraseStore.Unload();
  const std::string good = Gbk("women 我们们\n");
  ASSERT_TRUE(WriteDeviceFile(kPhrasePath, "JUNK\n" + Gbk("没有字母") + "\n" + good + "\xff\xfe\x01\n" + "abc \n" + "Abc " + Gbk("大") +
                                               "\n" + "tail " + Gbk("尾")));
  PhraseStore.Load();
  InstallDefault();
  Type("women");
  EXPECT_EQ(Candidates()[0], "我们们");
  Press(kKeyEscape);
  EXPECT_EQ(SavedPhraseFile(), good);
}

TEST_F(SentenceTest, OversizedLearnedPhraseFileKeepsItsNewestRecords) {
  PhraseStore.Unload();
  std::string file;
  std::vector<std::string> records;
  for (int i = 0; file.size() < 20000; ++i) {
    std::string code = "wo";
    for (int n = i; n > 0 || code.size() < 4; n /= 26) code += char('a' + n % 26);
    records.push_back(code + " " + Gbk("我们去公园散步吧我们去公园散步吧") + "\n");
    file += records.back();
  }
  ASSERT_TRUE(WriteDeviceFile(kPhrasePath, file));
  PhraseStore.Load();
  const std::string newest = records.back();
  size_t t = 0;
  EXPECT_NE(PhraseStore.Find(newest.c_str(), newest.find(' '), &t), nullptr);
  EXPECT_EQ(PhraseStore.Find(records[0].c_str(), records[0].find(' '), &t), nullptr);
  // A new record makes room by dropping the oldest.
  PhraseStore.Learn("womenqu", Gbk("我们去").c_str());
  std::string saved = SavedPhraseFile();
  EXPECT_LE(saved.size(), size_t(kPhraseStoreBytes));
  EXPECT_GT(saved.size(), size_t(kPhraseStoreBytes) - records[0].size() - 20);
  ASSERT_GE(saved.size(), newest.size());
  const std::string learned = "womenqu " + Gbk("我们去") + "\n";
  ASSERT_GE(saved.size(), learned.size());
  EXPECT_EQ(saved.substr(saved.size() - learned.size()), learned);
  EXPECT_NE(saved.find(newest), std::string::npos);
  // It begins with a whole record.
  size_t blank = saved.find(' ');
  ASSERT_NE(blank, std::string::npos);
  EXPECT_NE(file.find("\n" + saved.substr(0, blank + 1)), std::string::npos);
}

}  // namespace
