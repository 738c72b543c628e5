// The compiler on the hand-made fixture in data/dict/fixture: exact bytes of
// the three files for the default layout, and the order of the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <string>
#include <vector>

#include "tools/dict/dict_build.h"
#include "tools/dict/dict_check.h"
#include "tools/dict/dict_sources.h"
#include "tools/dict/dict_text.h"

namespace {

std::string FixtureDir() {
  const char* data = std::getenv("TEKA_TEST_DATA");
  return std::string(data != nullptr ? data : "data") + "/dict/fixture";
}

dict::SourceSet FixtureSources() {
  dict::SourceSet s;
  s.words = dict::ReadWordList(FixtureDir() + "/complete.json");
  s.readings = dict::ReadCharReadings(FixtureDir() + "/dict1.mjs");
  s.weights = dict::ReadReadingWeights(FixtureDir() + "/pinyin_simp.dict.yaml", &s.phrases);
  s.counts = dict::ReadCorpusCounts(FixtureDir() + "/dict.txt");
  return s;
}

// UTF-8 lines to the GBK bytes of a file whose every line ends in CR LF.
std::string GbkLines(const std::vector<std::string>& lines) {
  std::string utf8;
  for (const std::string& l : lines) utf8 += l + "\r\n";
  std::string gbk;
  EXPECT_TRUE(dict::Utf8ToGbk(utf8, &gbk));
  return gbk;
}

std::vector<std::string> Codes(const std::string& table) {
  std::vector<std::string> codes;
  size_t pos = 0;
  while (pos < table.size()) {
    codes.push_back(table.substr(pos, table.find(' ', pos) - pos));
    pos = table.find('\n', pos) + 1;
  }
  return codes;
}

TEST(DictBuild, FixtureCompilesToExactBytes) {
  dict::BuildResult r = dict::BuildDictionary(FixtureSources(), dict::BuildOptions());
  // Words: 中国 50, 银行 30, 中心 20, 行人 10 (corpus counts), 策略 (count
  // 4, but weighted) and 很好 (weighted only, with the weights' reading);
  // 女人 (6) and 工作热量 (3) are not attested and left out. Sibling
  // branches follow their best entry; each code's spellings come first, its
  // abbreviations next (n: 嗯 is read n, 女 only begins with it);
  // association phrases close their code's branch.
  EXPECT_EQ(r.table, GbkLines({
                         "z 中",         "zg 中国",       "zhong 中",     "zhongguo 中国", "zhongxin 中心", "zhong 中国",  "zhong 中心",
                         "zx 中心",      "y 银",          "yh 银行",      "yin 银",        "yinhang 银行",  "yin 银行",    "x 行",
                         "x 心",         "xin 心",        "xing 行",      "xingren 行人",  "xing 行人",     "xr 行人",     "c 策",
                         "ce 策",        "celue 策略",    "celve 策略",   "ce 策略",       "cl 策略",       "h 行",        "henhao 很好",
                         "hh 很好",      "hang 行",       "g 国",         "guo 国",        "l 略",          "lue 略",      "lve 略",
                         "r 人",         "ren 人",        "n 嗯",         "n 女",          "nv 女",         "ng 嗯",       "a 啊",
                     }));
  // GBK, not UTF-8: 中 is D6 D0.
  EXPECT_EQ(r.table.substr(0, 6), std::string("z \xD6\xD0\r\n"));
  EXPECT_EQ(r.prefixIndex,
            "z  0\r\nzg 6\r\nzh 15\r\nzx 79\r\ny  88\r\nyh 94\r\nyi 103\r\nx  135\r\nxi 147\r\nxr 189\r\nc  198\r\nce 204\r\n"
            "cl 244\r\nh  253\r\nhe 259\r\nhh 272\r\nha 281\r\ng  290\r\ngu 296\r\nl  304\r\nlu 310\r\nlv 318\r\nr  326\r\nre 332\r\n"
            "n  340\r\nnv 352\r\nng 359\r\na  366\r\n");
  // One line per character with phrases, ordered by the key's bytes: 策 行 银 中.
  std::string assoc;
  ASSERT_TRUE(dict::Utf8ToGbk("策 235 244\r\n行 178 189\r\n银 125 135\r\n中 55 79\r\n", &assoc));
  EXPECT_EQ(r.assocIndex, assoc);
  EXPECT_EQ(r.table.substr(55, 24), GbkLines({"zhong 中国", "zhong 中心"}));
  EXPECT_EQ(r.table.size(), 372u);
  EXPECT_EQ(r.entries, 42u);
  EXPECT_EQ(r.words, 6u);
  EXPECT_EQ(r.unattested, 3u);  // 女人, 工作热量, and 가나 (no count, and no GBK form anyway)
  EXPECT_EQ(r.largestBlockKey, "zh");
  EXPECT_EQ(r.largestBlockBytes, 64u);
  EXPECT_TRUE(dict::CheckDictionary(r.table, r.prefixIndex, r.assocIndex).ok);
}

TEST(DictBuild, AlphabeticalLayoutWithoutAbbreviations) {
  dict::BuildOptions options;
  options.layout = dict::Layout::kAlphabetical;
  options.abbreviations = false;
  dict::BuildResult r = dict::BuildDictionary(FixtureSources(), options);
  EXPECT_EQ(Codes(r.table), (std::vector<std::string>{"a", "ce", "celue", "celve", "ce", "guo", "hang", "henhao", "lue", "lve", "n", "ng",
                                                       "nv", "ren", "xin", "xing", "xingren", "xing", "yin", "yinhang", "yin", "zhong",
                                                       "zhongguo", "zhongxin", "zhong", "zhong"}));
  EXPECT_EQ(r.prefixIndex.substr(0, 25), "a  0\r\nc  6\r\nce 6\r\ng  46\r\n");
  dict::CheckResult check = dict::CheckDictionary(r.table, r.prefixIndex, r.assocIndex);
  EXPECT_TRUE(check.ok) << check.message;
}

TEST(DictBuild, AbbreviatedCodeKeepsOnlyItsMostFrequentWords) {
  dict::SourceSet s;
  // Ten words of the initials "yy" and one of "yg"; with a limit of 3 the
  // abbreviation keeps the three commonest, the full spellings keep all.
  const char* syllables[] = {"ya", "ye", "yi", "yo", "yu", "yan", "yao", "yin", "yun", "yang"};
  const char* texts[] = {"压", "叶", "一", "哟", "鱼", "言", "要", "音", "云", "样"};
  for (int i = 0; i < 10; ++i) s.words.push_back({std::string("一") + texts[i], {"yi", syllables[i]}, double(100 - i)});
  dict::BuildOptions options;
  options.abbreviationsPerCode = 3;
  dict::BuildResult r = dict::BuildDictionary(s, options);
  std::string yy;
  ASSERT_TRUE(dict::Utf8ToGbk("yy 一压\r\nyy 一叶\r\nyy 一一\r\n", &yy));
  EXPECT_NE(r.table.find(yy), std::string::npos);
  std::vector<std::string> codes = Codes(r.table);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "yy"), 3);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "yiyang"), 1);
}

// The texts of the vocabulary's words, most frequent first, as UTF-8.
std::vector<std::string> WordsByFrequency(const dict::Vocabulary& v) {
  std::vector<dict::VocabularyWord> words = v.words;
  std::stable_sort(words.begin(), words.end(), [](const dict::VocabularyWord& a, const dict::VocabularyWord& b) { return a.freq > b.freq; });
  std::vector<std::string> texts;
  for (const dict::VocabularyWord& w : words) {
    std::string utf8;
    EXPECT_TRUE(dict::GbkToUtf8(w.gbk, &utf8));
    texts.push_back(utf8);
  }
  return texts;
}

std::string Gbk(const std::string& utf8) {
  std::string gbk;
  EXPECT_TRUE(dict::Utf8ToGbk(utf8, &gbk));
  return gbk;
}

TEST(DictVocabulary, KeepsAttestedWordsAndRanksThemByBothSources) {
  dict::SourceSet s;
  s.words = {{"时间", {"shi", "jian"}, 0}, {"事件", {"shi", "jian"}, 0}, {"实践", {"shi", "jian"}, 0}, {"世间", {"shi", "jian"}, 0}};
  // 时间 is the commonest in print, 事件 the one typed most; 实践 has only a
  // placeholder count, 世间 a rare one; 很好 has no count, only a weight.
  s.counts = {{"时间", 100}, {"事件", 20}, {"实践", 3}, {"世间", 9}};
  s.phrases["事件"] = {{{"shi", "jian"}, 500}};
  s.phrases["很好"] = {{{"hen", "hao"}, 10}};
  dict::Vocabulary v = dict::CollectVocabulary(s);
  EXPECT_EQ(WordsByFrequency(v), (std::vector<std::string>{"事件", "时间", "很好"}));
  EXPECT_EQ(v.unattested, 2u);
  for (const dict::VocabularyWord& w : v.words)
    if (w.gbk == Gbk("很好")) {
      EXPECT_EQ(w.syllables, (std::vector<std::string>{"hen", "hao"}));
    }

  // A weighted phrase of two readings keeps both, each by its own weight; the
  // list's reading is added where the weights lack it.
  s = dict::SourceSet();
  s.words = {{"不了", {"bu", "liao"}, 0}, {"模样", {"mu", "yang"}, 0}};
  s.counts = {{"不了", 50}, {"模样", 50}};
  s.phrases["不了"] = {{{"bu", "le"}, 100}, {{"bu", "liao"}, 400}};
  s.phrases["模样"] = {{{"mo", "yang"}, 300}};
  v = dict::CollectVocabulary(s);
  std::vector<std::pair<std::string, double>> readings;
  for (const dict::VocabularyWord& w : v.words) readings.push_back({w.syllables[0] + w.syllables[1], w.freq});
  std::sort(readings.begin(), readings.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  ASSERT_EQ(readings.size(), 4u);
  EXPECT_EQ(readings[0].first, "buliao");
  EXPECT_EQ(readings[1].first, "moyang");
  EXPECT_EQ(readings[2].first, "bule");
  EXPECT_EQ(readings[3].first, "muyang");
}

TEST(DictVocabulary, CharactersFollowTypingFrequencyAndAllStayTypeable) {
  dict::SourceSet s;
  s.words = {{"把", {"ba"}, 0}, {"吧", {"ba"}, 0}};
  // 把 is printed more often, 吧 typed more often; 罷 has a reading and
  // nothing else, 乐 two weighted readings.
  s.counts = {{"把", 100}, {"吧", 30}, {"乐", 40}};
  s.weights["把"] = {{"ba", 160}};
  s.weights["吧"] = {{"ba", 400}};
  s.weights["乐"] = {{"le", 90}, {"yue", 10}};
  s.readings["罷"] = {"ba", "pi"};
  // A traditional form comes after its simplified one, even when its weight is higher.
  s.weights["樂"] = {{"le", 900}};
  s.counts["樂"] = 50;
  dict::BuildOptions options;
  options.abbreviations = false;
  options.layout = dict::Layout::kAlphabetical;
  dict::BuildResult r = dict::BuildDictionary(s, options);
  EXPECT_EQ(r.table, GbkLines({"ba 吧", "ba 把", "ba 罷", "le 乐", "le 樂", "pi 罷", "yue 乐"}));
}

TEST(DictEntries, OneEntryPerCodeAndTextWithPlainLetterCodes) {
  dict::EntryCollector c;
  c.Add("le", Gbk("了"), 5, 0, true);
  c.Add("le", Gbk("了"), 2, 0, false);  // a spelling replaces the abbreviation
  c.Add("le", Gbk("了"), 9, 0, true);   // and an abbreviation does not come back
  c.Add("le", Gbk("乐"), 1, 0, false);
  c.Add("le", Gbk("乐"), 3, 0, false);  // the higher frequency is kept
  c.Add("Le", Gbk("乐"), 1, 0, false);
  c.Add("", Gbk("乐"), 1, 0, false);
  c.Add("abcdefghijklmnop", Gbk("乐"), 1, 0, false);  // 16 letters
  ASSERT_EQ(c.entries().size(), 2u);
  EXPECT_EQ(c.entries()[0].freq, 2);
  EXPECT_FALSE(c.entries()[0].abbreviation);
  EXPECT_EQ(c.entries()[1].freq, 3);

  dict::Vocabulary v;
  v.words = {{Gbk("策略"), {"ce", "lve"}, 1}, {Gbk("中国"), {"zhong", "guo"}, 9}, {Gbk("中心"), {"zhong", "xin"}, 2}};
  dict::EntryCollector words;
  words.AddWords(v);
  words.AddInitials(v, 2);  // the two commonest words only
  std::vector<std::string> codes;
  for (const dict::Entry& e : words.entries()) codes.push_back(e.code + (e.abbreviation ? "*" : ""));
  EXPECT_EQ(codes, (std::vector<std::string>{"celve", "celue", "zhongguo", "zhongxin", "zg*", "zx*"}));
}

TEST(DictOrder, SpellingsComeBeforeAbbreviationsAndAbbreviationsAreCapped) {
  std::vector<dict::Entry> entries = {
      {"le", Gbk("绿萼"), 100, 0, true}, {"le", Gbk("了"), 50, 0, false}, {"le", Gbk("乐"), 1, 0, false},
      {"le", Gbk("冷饿"), 90, 0, true},  {"l", Gbk("了"), 50, 0, true},   {"l", Gbk("来"), 60, 0, true},
  };
  std::vector<dict::Entry> ordered = dict::OrderEntries(entries, 1);
  std::vector<std::string> texts;
  for (const dict::Entry& e : ordered) texts.push_back(e.code + " " + e.gbk);
  EXPECT_EQ(texts, (std::vector<std::string>{"l " + Gbk("来"), "le " + Gbk("了"), "le " + Gbk("乐"), "le " + Gbk("绿萼")}));
}

TEST(DictWriter, RareSpellingsFollowTheFirstCompletions) {
  dict::AssociationTable none;
  std::vector<dict::Entry> entries = {{"hen", Gbk("很"), 10, 0, false}, {"hen", Gbk("拫"), 0.01, 0, false}, {"henhao", Gbk("很好"), 5, 0, false}};
  dict::BuildResult r;
  dict::TableWriter(entries, none, dict::Layout::kFrequencyTrie, &r).Write();
  EXPECT_EQ(r.table, GbkLines({"hen 很", "henhao 很好", "hen 拫"}));
  EXPECT_EQ(r.prefixIndex, "h  0\r\nhe 0\r\n");
  // After the completion branch that brings them past four pages, however
  // long it is (骰 after the branch of touzi under tou), and before the next.
  entries.pop_back();
  for (int i = 0; i < 45; ++i) entries.push_back({"henduo", Gbk("很多"), 5, 0, false});
  entries.push_back({"henhao", Gbk("很好"), 4, 0, false});
  r = dict::BuildResult();
  dict::TableWriter(entries, none, dict::Layout::kFrequencyTrie, &r).Write();
  std::string expected = GbkLines({"hen 很"});
  for (int i = 0; i < 45; ++i) expected += GbkLines({"henduo 很多"});
  EXPECT_EQ(r.table, expected + GbkLines({"hen 拫", "henhao 很好"}));
  // A code's first spelling waits too when it is rare and the code has
  // completions (暗转 after 安装); alone, it stays.
  entries = {{"anzhuan", Gbk("暗转"), 0.14, 0, false}, {"anzhuang", Gbk("安装"), 50, 0, false}, {"anzhuo", Gbk("暗桌"), 0.2, 0, false}};
  r = dict::BuildResult();
  dict::TableWriter(entries, none, dict::Layout::kFrequencyTrie, &r).Write();
  EXPECT_EQ(r.table, GbkLines({"anzhuang 安装", "anzhuan 暗转", "anzhuo 暗桌"}));
  // A one-letter block: after the abbreviations.
  entries = {{"a", Gbk("啊"), 10, 0, false}, {"a", Gbk("锕"), 0.01, 0, false}, {"a", Gbk("爱"), 5, 0, true}};
  r = dict::BuildResult();
  dict::TableWriter(entries, none, dict::Layout::kFrequencyTrie, &r).Write();
  EXPECT_EQ(r.table, GbkLines({"a 啊", "a 爱", "a 锕"}));
}

TEST(DictWriter, ALesserNameIsNotCarriedOntoTheFirstPageOfAShorterCode) {
  // 金城武 is the one spelling of jinchengwu, a lesser name, rare, and waits
  // behind that code's one completion 进城务工, the commonest completion of
  // jincheng: the short branch of jinchengw goes after the other branches of
  // jincheng instead of first, so the name is not on the first page the
  // user sees for jincheng. Under jinchengwu it keeps its place.
  auto name = [](const char* code, const char* text, double freq) {
    dict::Entry e{code, Gbk(text), freq, 0, false};
    e.lesserName = true;
    return e;
  };
  const dict::Entry own[] = {{"jincheng", Gbk("进程"), 50, 0, false}, {"jincheng", Gbk("进城"), 20, 0, false}};
  const dict::Entry tangchi{"jinchengtangchi", Gbk("金城汤池"), 1, 0, false};
  const dict::Entry wugong{"jinchengwugong", Gbk("进城务工"), 5, 0, false};
  const struct {
    const char* what;
    std::vector<dict::Entry> wu;  // the entries under jinchengwu
    std::vector<std::string> expected;
  } cases[] = {
      {"a lesser name, the code's only spelling",
       {name("jinchengwu", "金城武", 0.4), wugong},
       {"jinchengtangchi 金城汤池", "jinchengwugong 进城务工", "jinchengwu 金城武"}},
      {"a rare word that is no name",
       {{"jinchengwu", Gbk("进程物"), 0.4, 0, false}, wugong},
       {"jinchengwugong 进城务工", "jinchengwu 进程物", "jinchengtangchi 金城汤池"}},
      {"a lesser name behind a common spelling of its code",
       {{"jinchengwu", Gbk("进城务"), 2, 0, false}, name("jinchengwu", "金城武", 0.4), wugong},
       {"jinchengwu 进城务", "jinchengwugong 进城务工", "jinchengwu 金城武", "jinchengtangchi 金城汤池"}},
  };
  for (const auto& c : cases) {
    std::vector<dict::Entry> entries(std::begin(own), std::end(own));
    entries.push_back(tangchi);
    entries.insert(entries.end(), c.wu.begin(), c.wu.end());
    std::vector<dict::Entry> ordered = dict::OrderEntries(entries, 8);
    dict::AssociationTable none;
    dict::BuildResult r;
    dict::TableWriter(ordered, none, dict::Layout::kFrequencyTrie, &r).Write();
    std::vector<std::string> lines{"jincheng 进程", "jincheng 进城"};
    lines.insert(lines.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(r.table, GbkLines(lines)) << c.what;
  }
  // A branch longer than a page already keeps the name off the shorter
  // code's first page: it stays first.
  std::vector<dict::Entry> entries(std::begin(own), std::end(own));
  entries.push_back(tangchi);
  entries.push_back(name("jinchengwu", "金城武", 0.4));
  std::vector<std::string> lines{"jincheng 进程", "jincheng 进城"};
  for (int i = 0; i < 10; ++i) {
    entries.push_back({"jinchengwugong", Gbk("进城务工"), 5.0 - i * 0.1, 0, false});
    lines.push_back("jinchengwugong 进城务工");
  }
  lines.push_back("jinchengwu 金城武");
  lines.push_back("jinchengtangchi 金城汤池");
  dict::AssociationTable none;
  dict::BuildResult r;
  dict::TableWriter(dict::OrderEntries(entries, 8), none, dict::Layout::kFrequencyTrie, &r).Write();
  EXPECT_EQ(r.table, GbkLines(lines));
}

TEST(DictAssociations, BlocksUnderTheReadingOfTheCommonestPhraseCommonestFirst) {
  dict::Vocabulary v;
  v.words = {{Gbk("长城"), {"chang", "cheng"}, 5}, {Gbk("长大"), {"zhang", "da"}, 9}, {Gbk("常见"), {"chang", "jian"}, 3},
             {Gbk("龘龘"), {"da", "da"}, 1}};
  v.mainReading = {{Gbk("长"), "zhang"}, {Gbk("常"), "chang"}, {Gbk("龘"), "da"}};
  v.charFreq = {{Gbk("长"), 10}, {Gbk("常"), 20}};
  std::vector<dict::Entry> entries = {{"zhang", Gbk("长"), 10, 0, false}, {"chang", Gbk("常"), 20, 0, false}};
  dict::AssociationTable table = dict::CollectAssociations(v, entries);
  // 长's phrases go under zhang, the reading of its commonest phrase 长大;
  // 长城, read chang, would be offered to zhang there and is left out. 龘's
  // code da is not in the table, so it gets no block.
  ASSERT_EQ(table.size(), 2u);
  ASSERT_EQ(table["zhang"].size(), 1u);
  EXPECT_EQ(table["zhang"][0].key, Gbk("长"));
  EXPECT_EQ(table["zhang"][0].phrases, (std::vector<std::string>{Gbk("长大")}));
  EXPECT_EQ(table["chang"][0].phrases, (std::vector<std::string>{Gbk("常见")}));
}

class DictSourceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/dict-sources-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf -- " + dir_).c_str()); }
  std::string Put(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
  }
  std::string dir_;
};

TEST_F(DictSourceFileTest, CorpusCountsAndTheirMalformedLines) {
  std::string path = Put("dict.txt", "中国 50 ns\r\n好 7\n\n中国 60 ns\n");
  std::unordered_map<std::string, double> counts = dict::ReadCorpusCounts(path);
  EXPECT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts["中国"], 60);  // a repeated word keeps its highest count
  EXPECT_EQ(counts["好"], 7);
  const struct {
    const char* text;
    const char* message;
  } bad[] = {
      {"中国 50 ns\n好\n", ":2: expected \"word count [tag]\""},
      {" 50 ns\n", ":1: expected"},
      {"中国 5o ns\n", ":1: the count \"5o\" is not a whole number"},
      {"中国 -5\n", ":1: the count \"-5\" is not a whole number"},
      {"中国 1234567890123456\n", ":1: the count"},
      {"\xff\xfe 5\n", ":1: the word is not UTF-8 text"},
  };
  for (const auto& b : bad) {
    std::string file = Put("bad.txt", b.text);
    try {
      dict::ReadCorpusCounts(file);
      ADD_FAILURE() << b.text;
    } catch (const dict::SourceError& e) {
      EXPECT_EQ(std::string(e.what()).find(file + b.message), 0u) << e.what();
    }
  }
  EXPECT_THROW(dict::ReadCorpusCounts(dir_ + "/missing.txt"), dict::SourceError);
}

TEST_F(DictSourceFileTest, WeightsOfPhrasesWithEachReadingOnce) {
  std::string path = Put("w.yaml", "---\n...\n中\tzhong\t10\n不了\tbu liao\t8\n不了\tbu le\t2\n不了\tbu liao\t9\n"
                                   "中国\tzhong\t5\n策略\tce lue\t4\n");
  std::map<std::string, std::vector<dict::PhraseReading>> phrases;
  std::map<std::string, std::map<std::string, double>> weights = dict::ReadReadingWeights(path, &phrases);
  EXPECT_EQ(weights.size(), 1u);
  ASSERT_EQ(phrases.size(), 2u);  // 中国 has one syllable for two characters: left out
  ASSERT_EQ(phrases["不了"].size(), 2u);
  EXPECT_EQ(phrases["不了"][0].syllables, (std::vector<std::string>{"bu", "liao"}));
  EXPECT_EQ(phrases["不了"][0].weight, 9);
  EXPECT_EQ(phrases["不了"][1].weight, 2);
  ASSERT_EQ(phrases["策略"].size(), 1u);
  EXPECT_EQ(phrases["策略"][0].syllables, (std::vector<std::string>{"ce", "lve"}));
}

// The phrases of a character's association range, as UTF-8 texts.
std::vector<std::string> AssociationTexts(const dict::BuildResult& r, const std::string& character) {
  std::string key;
  EXPECT_TRUE(dict::Utf8ToGbk(character, &key));
  size_t at = r.assocIndex.find(key + ' ');
  if (at == std::string::npos) return {};
  size_t start = 0, end = 0;
  std::sscanf(r.assocIndex.c_str() + at + key.size(), " %zu %zu", &start, &end);
  std::vector<std::string> texts;
  for (size_t pos = start; pos < end; pos = r.table.find('\n', pos) + 1) {
    size_t blank = r.table.find(' ', pos);
    std::string utf8;
    EXPECT_TRUE(dict::GbkToUtf8(r.table.substr(blank + 1, r.table.find('\r', pos) - blank - 1), &utf8));
    texts.push_back(utf8);
  }
  return texts;
}

TEST(DictBuild, AssociationRangeHoldsWhatTheEngineWillOffer) {
  dict::SourceSet s;
  s.words = {{"中华人民共和国", {"zhong", "hua", "ren", "min", "gong", "he", "guo"}, 900},
             {"中国人", {"zhong", "guo", "ren"}, 60},
             {"中国", {"zhong", "guo"}, 50},
             {"中心", {"zhong", "xin"}, 40},
             {"国人", {"guo", "ren"}, 30},
             {"中", {"zhong"}, 10},
             {"国", {"guo"}, 10}};
  for (int i = 0; i < 12; ++i) {
    const char* second[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "百", "千"};
    s.words.push_back({std::string("中") + second[i], {"zhong", "x"}, double(20 - i)});
  }
  dict::BuildResult r = dict::BuildDictionary(s, dict::BuildOptions());
  // Most frequent first; a continuation of more than three characters is
  // left out, 中国 too (its 国 lies inside 国人, so the engine would drop
  // it), and no more than the ten the engine looks at.
  EXPECT_EQ(AssociationTexts(r, "中"), (std::vector<std::string>{"中国人", "中心", "中一", "中二", "中三", "中四", "中五", "中六", "中七", "中八"}));
  EXPECT_EQ(AssociationTexts(r, "国"), (std::vector<std::string>{"国人"}));
  EXPECT_TRUE(AssociationTexts(r, "心").empty());
  EXPECT_TRUE(dict::CheckDictionary(r.table, r.prefixIndex, r.assocIndex).ok);
}

TEST(DictBuild, ConversionsOfReadings) {
  struct Case {
    const char* toned;
    const char* code;
  } cases[] = {
      {"nǚ", "nv"}, {"lüè", "lve"}, {"ǹg", "ng"}, {"ḿ", "m"}, {"Zhōng", "zhong"}, {"ê̄", "e"}, {"2", ""}, {"a-b", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(dict::TonelessSyllable(c.toned), c.code) << c.toned;
  EXPECT_EQ(dict::TonelessSyllables("zhōng  guó"), (std::vector<std::string>{"zhong", "guo"}));
  EXPECT_TRUE(dict::TonelessSyllables("zhōng 2").empty());
}

}  // namespace
