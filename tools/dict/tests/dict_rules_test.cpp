// The vocabulary's attestation rules (names, fragments, misspellings,
// variants, readings, the reference dictionary's words), the order of
// characters and of abbreviations, the readings check, and the reader of the
// reference dictionary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tools/dict/dict_build.h"
#include "tools/dict/dict_check.h"
#include "tools/dict/dict_sources.h"
#include "tools/dict/dict_text.h"

namespace {

std::string Gbk(const std::string& utf8) {
  std::string gbk;
  EXPECT_TRUE(dict::Utf8ToGbk(utf8, &gbk));
  return gbk;
}

std::string Utf8(const std::string& gbk) {
  std::string utf8;
  EXPECT_TRUE(dict::GbkToUtf8(gbk, &utf8));
  return utf8;
}

// The highest frequency of a text among the vocabulary's words; -1 when absent.
double FreqOf(const dict::Vocabulary& v, const std::string& utf8) {
  double best = -1;
  for (const dict::VocabularyWord& w : v.words)
    if (w.gbk == Gbk(utf8)) best = std::max(best, w.freq);
  return best;
}

// The readings of a text among the vocabulary's words, joined ("liaojie").
std::vector<std::string> SpellingsOf(const dict::Vocabulary& v, const std::string& utf8) {
  std::vector<std::string> out;
  for (const dict::VocabularyWord& w : v.words)
    if (w.gbk == Gbk(utf8)) {
      std::string s;
      for (const std::string& syllable : w.syllables) s += syllable;
      out.push_back(s);
    }
  std::sort(out.begin(), out.end());
  return out;
}

dict::ReferenceWord Reference(std::vector<std::vector<std::string>> readings, bool common, bool variant) {
  dict::ReferenceWord r;
  r.readings = std::move(readings);
  r.common = common;
  r.variant = variant;
  return r;
}

TEST(DictAttestation, EachRuleKeepsOutWhatItNamesAndNothingElse) {
  dict::SourceSet s;
  // Enough other weight and counts that one phrase's share is small, as in
  // the real lists (95 million and 60 million).
  s.weights["丁"]["ding"] = 95e6;
  s.counts["丁"] = 60e6;
  // A word of the word list with the corpus's count and tag.
  auto counted = [&s](const char* text, std::vector<std::string> syllables, double count, const char* tag) {
    s.words.push_back({text, syllables, 0});
    s.counts[text] = count;
    s.tags[text] = tag;
  };
  // Names counted by the corpus alone: rare ones go, common ones and those
  // another source has stay.
  counted("周义霖", {"zhou", "yi", "lin"}, 500, "nr");
  counted("鄂西", {"e", "xi"}, 1500, "ns");
  counted("王洪文", {"wang", "hong", "wen"}, 142, "nr");
  s.reference["王洪文"] = Reference({{"wang", "hong", "wen"}}, false, false);  // a name there too
  counted("李白", {"li", "bai"}, 300, "nr");
  s.phrases["李白"] = {{{"li", "bai"}, 800}};
  counted("绿萼", {"lv", "e"}, 596, "n");  // a plant, not a name
  s.phrases["王新"] = {{{"wang", "xin"}, 106}};  // a name the weights have, rarely
  s.phrases["王国"] = {{{"wang", "guo"}, 9000}};
  // Fragments of one source, and the same shapes with two sources or typed often.
  s.phrases["是件"] = {{{"shi", "jian"}, 668}};
  s.phrases["能做"] = {{{"neng", "zuo"}, 1292}};
  s.phrases["刚买"] = {{{"gang", "mai"}, 443}};
  counted("生生", {"sheng", "sheng"}, 300, "d");
  counted("生生的", {"sheng", "sheng", "de"}, 82, "l");
  counted("十支", {"shi", "zhi"}, 19, "m");
  counted("是否", {"shi", "fou"}, 20000, "v");
  s.phrases["是否"] = {{{"shi", "fou"}, 500}};
  s.phrases["很好"] = {{{"hen", "hao"}, 16000}};
  s.phrases["你好吗"] = {{{"ni", "hao", "ma"}, 182}};
  counted("你好", {"ni", "hao"}, 5000, "l");
  // A misspelling of one source, far rarer than its homophone of two; a
  // homophone of one source that is not far rarer stays.
  counted("时候", {"shi", "hou"}, 50000, "n");
  s.phrases["时候"] = {{{"shi", "hou"}, 50000}};
  counted("时侯", {"shi", "hou"}, 10, "n");
  counted("石猴", {"shi", "hou"}, 20000, "n");
  // A text the reference names only a variant of another.
  s.phrases["好象"] = {{{"hao", "xiang"}, 900}};
  s.reference["好象"] = Reference({{"hao", "xiang"}}, true, true);
  dict::Vocabulary v = dict::CollectVocabulary(s);
  for (const char* kept : {"鄂西", "李白", "绿萼", "王国", "生生", "是否", "很好", "你好吗", "时候", "石猴"})
    EXPECT_GT(FreqOf(v, kept), 0) << kept;
  for (const char* dropped : {"周义霖", "王洪文", "王新", "是件", "能做", "刚买", "生生的", "十支", "时侯", "好象"})
    EXPECT_LT(FreqOf(v, dropped), 0) << dropped;
  const dict::Attestation& at = v.attestation;
  EXPECT_EQ(at.names, 3u);
  EXPECT_EQ(at.fragments, 5u);
  EXPECT_EQ(at.misspellings, 1u);
  EXPECT_EQ(at.variants, 1u);
}

TEST(DictAttestation, ReferenceWordsEnterBelowEstablishedWordsOfTheirSpelling) {
  dict::SourceSet s;
  s.words.push_back({"威信", {"wei", "xin"}, 0});
  s.counts["威信"] = 20;
  s.phrases["唯心"] = {{{"wei", "xin"}, 60}};
  s.weights["丁"]["ding"] = 1e6;
  s.counts["丁"] = 1e6;
  // 微信 and 网红 only in the reference; 朋友圈 there and with a placeholder count.
  s.reference["微信"] = Reference({{"wei", "xin"}}, true, false);
  s.reference["网红"] = Reference({{"wang", "hong"}}, true, false);
  s.reference["朋友圈"] = Reference({{"peng", "you", "quan"}}, true, false);
  s.counts["朋友圈"] = 3;
  // A name of the reference alone does not enter.
  s.reference["魏兴郡"] = Reference({{"wei", "xing", "jun"}}, false, false);
  dict::Vocabulary v = dict::CollectVocabulary(s);
  EXPECT_GT(FreqOf(v, "微信"), 0);
  EXPECT_LT(FreqOf(v, "微信"), FreqOf(v, "威信"));
  EXPECT_LT(FreqOf(v, "微信"), FreqOf(v, "唯心"));
  EXPECT_EQ(SpellingsOf(v, "网红"), std::vector<std::string>{"wanghong"});
  EXPECT_EQ(SpellingsOf(v, "朋友圈"), std::vector<std::string>{"pengyouquan"});
  EXPECT_LT(FreqOf(v, "魏兴郡"), 0);
  EXPECT_EQ(v.attestation.fromReference, 3u);
  // Which may keep a place among their code's first entries: those the
  // corpus does not list at all, not 朋友圈 with its placeholder count.
  for (const dict::VocabularyWord& w : v.words)
    EXPECT_EQ(w.fromReference, w.gbk == Gbk("微信") || w.gbk == Gbk("网红")) << Utf8(w.gbk);
}

// A reference entry that names its text a variant of another in one of its
// definitions, with the definitions given.
dict::ReferenceWord Defined(std::vector<std::vector<std::string>> readings, std::vector<std::string> definitions,
                            std::vector<std::string> variantOf = {}) {
  dict::ReferenceWord r = Reference(std::move(readings), true, false);
  r.definitions = std::move(definitions);
  r.variantOf = std::move(variantOf);
  return r;
}

TEST(DictAttestation, AStandardFormComesBeforeItsVariantOfTheSameMeaning) {
  dict::SourceSet s;
  s.weights["丁"]["ding"] = 95e6;
  s.counts["丁"] = 60e6;
  auto both = [&s](const char* text, std::vector<std::string> syllables, double count, double weight) {
    s.words.push_back({text, syllables, 0});
    s.counts[text] = count;
    s.phrases[text] = {{syllables, weight}};
  };
  // 帐 is a variant of 账 in one of its senses; 帐号 and 账号 mean the same,
  // the weights prefer 帐号, but the corpus 账号 (about a third as frequent).
  s.reference["帐"] = Defined({{"zhang"}}, {"(bound form) curtain; tent", "variant of 賬|账[zhang4]"}, {"账"});
  both("帐号", {"zhang", "hao"}, 39, 7980);
  both("账号", {"zhang", "hao"}, 103, 1065);
  s.reference["帐号"] = Defined({{"zhang", "hao"}}, {"account number; account; username"});
  s.reference["账号"] = Defined({{"zhang", "hao"}}, {"account number; account; username"});
  // The standard form used far less than the variant: the variant stays first.
  both("帐目", {"zhang", "mu"}, 500, 9000);
  both("账目", {"zhang", "mu"}, 10, 100);
  s.reference["帐目"] = Defined({{"zhang", "mu"}}, {"accounts"});
  s.reference["账目"] = Defined({{"zhang", "mu"}}, {"accounts"});
  // 化 is named a variant of 花 too, but 化开 (to melt) is no 花开.
  s.reference["化"] = Defined({{"hua"}}, {"to make into; to change into", "variant of 花[hua1]"}, {"花"});
  both("化开", {"hua", "kai"}, 300, 3000);
  both("花开", {"hua", "kai"}, 200, 2000);
  s.reference["化开"] = Defined({{"hua", "kai"}}, {"to melt"});
  s.reference["花开"] = Defined({{"hua", "kai"}}, {"flowers bloom"});
  // A word the reference names a variant of another word.
  both("发帖", {"fa", "tie"}, 200, 3000);
  both("发贴", {"fa", "tie"}, 300, 4000);
  s.reference["发贴"] = Defined({{"fa", "tie"}}, {"variant of 發帖|发帖[fa1 tie3]"}, {"发帖"});
  s.reference["发帖"] = Defined({{"fa", "tie"}}, {"to post (on a forum)"});
  dict::Vocabulary v = dict::CollectVocabulary(s);
  EXPECT_GT(FreqOf(v, "账号"), FreqOf(v, "帐号"));
  EXPECT_GT(FreqOf(v, "帐号"), 0);
  EXPECT_GT(FreqOf(v, "帐目"), FreqOf(v, "账目"));
  EXPECT_GT(FreqOf(v, "化开"), FreqOf(v, "花开"));
  EXPECT_GT(FreqOf(v, "发帖"), FreqOf(v, "发贴"));
  EXPECT_EQ(v.attestation.variantForms, 2u);
}

TEST(DictAttestation, NamesOnlyByTheirSourcesAndLesserNamesAfterCommonWords) {
  dict::SourceSet s;
  s.counts["金城武"] = 7;
  s.tags["金城武"] = "nr";
  s.counts["修改器"] = 3;  // a placeholder count: its tag means nothing
  s.tags["修改器"] = "nr";
  s.counts["中国"] = 129470;
  s.tags["中国"] = "ns";
  s.reference["中国"] = Reference({{"zhong", "guo"}}, true, false);  // "China"
  s.counts["进程"] = 2589;
  s.tags["进程"] = "n";
  s.reference["莱索托"] = Reference({{"lai", "suo", "tuo"}}, false, false);
  s.reference["莱索托"].name = true;  // "Lesotho": a country
  s.reference["微信"] = Reference({{"wei", "xin"}}, true, false);
  s.counts["百度"] = 900;
  s.tags["百度"] = "nt";  // an organisation: neither a person nor a place
  const struct {
    const char* text;
    bool name;
  } cases[] = {{"金城武", true}, {"莱索托", true}, {"修改器", false}, {"中国", false}, {"进程", false}, {"微信", false}, {"百度", false},
               {"无名", false}};
  for (const auto& c : cases) EXPECT_EQ(dict::IsNameOnly(c.text, s), c.name) << c.text;

  // A lesser name, by a counted tag or the reference, keeps at most 0.4 per
  // million, below the writer's rare spellings; a placeholder's tag makes
  // no name.
  s.weights["丁"]["ding"] = 95e6;
  s.counts["丁"] = 60e6;
  auto typed = [&s](const char* text, std::vector<std::string> syllables, double weight) {
    s.words.push_back({text, syllables, 0});
    s.phrases[text] = {{syllables, weight}};
  };
  typed("金城武", {"jin", "cheng", "wu"}, 3000);
  typed("莱索托", {"lai", "suo", "tuo"}, 3000);
  typed("修改器", {"xiu", "gai", "qi"}, 3000);
  // A name one character off a commoner homophone is judged as a
  // misspelling by its frequency before the tenth: 近代 is 25 times as
  // frequent as 金代 (the Jin dynasty), not 50, so 金代 stays, after it.
  s.words.push_back({"金代", {"jin", "dai"}, 0});
  s.counts["金代"] = 200;
  s.reference["金代"] = Reference({{"jin", "dai"}}, false, false);
  s.reference["金代"].name = true;
  s.words.push_back({"近代", {"jin", "dai"}, 0});
  s.counts["近代"] = 2000;
  s.phrases["近代"] = {{{"jin", "dai"}, 2000}};
  dict::Vocabulary v = dict::CollectVocabulary(s);
  EXPECT_GT(FreqOf(v, "金代"), 0);
  EXPECT_LT(FreqOf(v, "金代"), FreqOf(v, "近代"));
  EXPECT_EQ(v.attestation.misspellings, 0u);
  EXPECT_LE(FreqOf(v, "金城武"), 0.4);
  EXPECT_LE(FreqOf(v, "莱索托"), 0.4);
  EXPECT_GT(FreqOf(v, "修改器"), 1);
  // The table writer keeps the lesser names off shorter codes' first pages.
  for (const auto& c : {std::make_pair("金城武", true), std::make_pair("莱索托", true), std::make_pair("修改器", false)})
    for (const dict::VocabularyWord& w : v.words)
      if (w.gbk == Gbk(c.first)) {
        EXPECT_EQ(w.lesserName, c.second) << c.first;
      }
}

TEST(DictAttestation, AWordOnlyUnderReadingsOfItsCharacters) {
  dict::SourceSet s;
  // The weights give 了解 a reading le jie that 了 has, and 咖啡 one, ga fei,
  // that the sources never give 咖 in this test; 解 has no reading at all
  // and cannot be judged.
  s.readings["了"] = {"le", "liao"};
  s.readings["咖"] = {"ka"};
  s.readings["啡"] = {"fei"};
  s.phrases["了解"] = {{{"liao", "jie"}, 900}, {{"le", "jie"}, 100}};
  s.phrases["咖啡"] = {{{"ka", "fei"}, 900}, {{"ga", "fei"}, 100}};
  dict::Vocabulary v = dict::CollectVocabulary(s);
  EXPECT_EQ(SpellingsOf(v, "了解"), (std::vector<std::string>{"lejie", "liaojie"}));
  EXPECT_EQ(SpellingsOf(v, "咖啡"), std::vector<std::string>{"kafei"});
  EXPECT_EQ(v.attestation.readings, 1u);
}

TEST(DictCharacters, RareAndVariantCharactersAfterCommonOnes) {
  dict::SourceSet s;
  // 叻 (outside GB 2312's common level, seldom counted alone) outweighs 肋
  // in typing; 乢 is only a variant of 盖 by the reference; 了 is common.
  s.weights["了"] = {{"le", 90000}};
  s.counts["了"] = 90000;
  s.weights["叻"] = {{"le", 827}};
  s.counts["叻"] = 49;
  s.weights["肋"] = {{"le", 135}, {"lei", 107}};
  s.counts["肋"] = 417;
  s.weights["盖"] = {{"gai", 500}};
  s.counts["盖"] = 500;
  s.weights["乢"] = {{"gai", 600}};
  s.counts["乢"] = 600;
  s.reference["乢"] = Reference({{"gai"}}, true, true);
  dict::BuildOptions options;
  options.abbreviations = false;
  options.layout = dict::Layout::kAlphabetical;
  dict::BuildResult r = dict::BuildDictionary(s, options);
  std::string utf8 = Utf8(r.table);
  EXPECT_LT(utf8.find("le 肋"), utf8.find("le 叻"));
  EXPECT_LT(utf8.find("le 了"), utf8.find("le 肋"));
  EXPECT_LT(utf8.find("gai 盖"), utf8.find("gai 乢"));
}

TEST(DictOrder, AnAbbreviationsFirstPageShowsItsCommonestExactInitials) {
  // sh words fill sb's first page by frequency; 随便 and 散步 (s b exactly)
  // take its last places, 四百 (too rare beside 设备) does not.
  const struct {
    const char* text;
    double freq;
    bool exact;
  } words[] = {{"设备", 158, false}, {"身边", 106, false}, {"上班", 105, false}, {"失败", 100, false}, {"随便", 97, true},
               {"顺便", 37, false},  {"士兵", 34, false},  {"散步", 9, true},    {"四百", 5, true}};
  std::vector<dict::Entry> entries;
  for (const auto& w : words) entries.push_back({"sb", Gbk(w.text), w.freq, 0, true, w.exact});
  std::vector<std::string> order;
  for (const dict::Entry& e : dict::OrderEntries(entries, 22)) order.push_back(Utf8(e.gbk));
  EXPECT_EQ(order, (std::vector<std::string>{"设备", "身边", "上班", "随便", "散步", "失败", "顺便", "士兵", "四百"}));
  // Without 身边 and 上班, 随便 is on the first page by its frequency and
  // 散步 takes its last place.
  entries.erase(entries.begin() + 1, entries.begin() + 3);
  order.clear();
  for (const dict::Entry& e : dict::OrderEntries(entries, 22)) order.push_back(Utf8(e.gbk));
  EXPECT_EQ(order, (std::vector<std::string>{"设备", "失败", "随便", "顺便", "散步", "士兵", "四百"}));
  // A code of five words, or of one letter, keeps its order.
  entries = {{"s", Gbk("是"), 9, 0, true, false}, {"s", Gbk("上"), 8, 0, true, false}, {"s", Gbk("说"), 7, 0, true, false},
             {"s", Gbk("时"), 6, 0, true, false}, {"s", Gbk("生"), 5, 0, true, false}, {"s", Gbk("三"), 4, 0, true, true}};
  order.clear();
  for (const dict::Entry& e : dict::OrderEntries(entries, 22)) order.push_back(Utf8(e.gbk));
  EXPECT_EQ(order, (std::vector<std::string>{"是", "上", "说", "时", "生", "三"}));
}

TEST(DictWriter, TheFirstReferenceWordStaysAmongItsCodesFirstEntries) {
  // 微信 and 维心 are rare only by the reference's modest frequency; the
  // first stays before the completions of weixing, the second and the rare
  // character wait behind them, like any rare spelling.
  dict::AssociationTable none;
  std::vector<dict::Entry> entries = {{"weixin", Gbk("威信"), 4, 0, false}, {"weixin", Gbk("微信"), 0.14, 0, false},
                                      {"weixin", Gbk("维心"), 0.14, 0, false}, {"weixin", Gbk("薇"), 0.01, 0, false},
                                      {"weixing", Gbk("卫星"), 20, 0, false}};
  entries[1].fromReference = entries[2].fromReference = true;
  dict::BuildResult r;
  dict::TableWriter(entries, none, dict::Layout::kFrequencyTrie, &r).Write();
  EXPECT_EQ(Utf8(r.table), "weixin 威信\r\nweixin 微信\r\nweixing 卫星\r\nweixin 维心\r\nweixin 薇\r\n");
  // Where a completion is more than ten times as frequent as the code's
  // first word, the letters are on their way to it: the word of the
  // reference follows the first completion branch (吻技 after 文件 under
  // wenji, 文件 25 times 文集), before the next branch and the rare words.
  entries = {{"wenji", Gbk("文集"), 8, 0, false},      {"wenji", Gbk("吻技"), 0.14, 0, false},
             {"wenji", Gbk("玟"), 0.01, 0, false},      {"wenjian", Gbk("文件"), 200, 0, false},
             {"wenjianjia", Gbk("文件夹"), 50, 0, false}, {"wenjie", Gbk("文界"), 1, 0, false}};
  entries[1].fromReference = true;
  r = dict::BuildResult();
  dict::TableWriter(entries, none, dict::Layout::kFrequencyTrie, &r).Write();
  EXPECT_EQ(Utf8(r.table), "wenji 文集\r\nwenjian 文件\r\nwenjianjia 文件夹\r\nwenji 吻技\r\nwenjie 文界\r\nwenji 玟\r\n");
  // Not outweighed (80 is ten times 8), it stays in place.
  entries = {entries[0], entries[1], entries[3]};
  entries[2].freq = 80;
  r = dict::BuildResult();
  dict::TableWriter(entries, none, dict::Layout::kFrequencyTrie, &r).Write();
  EXPECT_EQ(Utf8(r.table), "wenji 文集\r\nwenji 吻技\r\nwenjian 文件\r\n");
  // As the code's first word too; alone, it stays.
  entries = {{"xueba", Gbk("学霸"), 0.14, 0, false}, {"xuebao", Gbk("学报"), 5, 0, false}, {"xuebai", Gbk("雪白"), 3, 0, false}};
  entries[0].fromReference = true;
  r = dict::BuildResult();
  dict::TableWriter(entries, none, dict::Layout::kFrequencyTrie, &r).Write();
  EXPECT_EQ(Utf8(r.table), "xuebao 学报\r\nxueba 学霸\r\nxuebai 雪白\r\n");
  entries.resize(1);
  r = dict::BuildResult();
  dict::TableWriter(entries, none, dict::Layout::kFrequencyTrie, &r).Write();
  EXPECT_EQ(Utf8(r.table), "xueba 学霸\r\n");
}

TEST(DictCheck, EveryEntryUnderAReadingOfItsText) {
  dict::TextReadings readings = {{Gbk("了"), {{"le"}, {"liao"}}},
                                 {Gbk("了解"), {{"liao", "jie"}}},
                                 {Gbk("略"), {{"lve"}}},
                                 {Gbk("中国"), {{"zhong", "guo"}}}};
  const struct {
    const char* table;
    const char* broken;  // the message's end, or "" when the table is good
  } cases[] = {
      {"le 了\r\nliao 了\r\nl 了\r\nliao 了解\r\nliaojie 了解\r\nlj 了解\r\nlue 略\r\nlve 略\r\nzg 中国\r\nzhongg 中国\r\n", ""},
      // An association line of 了 under le: 了解 is never read le.
      {"le 了\r\nle 了解\r\n", "line 2 (byte 7): an entry lies under a first syllable its text is never read with: \"le\" 了解"},
      {"zhong 中国\r\nzgg 中国\r\n", "line 2 (byte 12): an entry lies under a first syllable its text is never read with: \"zgg\" 中国"},
      {"li 了\r\n", "line 1 (byte 0): an entry lies under a first syllable its text is never read with: \"li\" 了"},
      // A text of no known reading is not judged.
      {"xyz 行\r\n", ""},
  };
  for (const auto& c : cases) {
    dict::CheckResult r = dict::CheckFirstSyllables(Gbk(c.table), readings);
    EXPECT_EQ(r.ok, *c.broken == '\0') << c.table;
    if (*c.broken != '\0') {
      EXPECT_NE(r.message.find(c.broken), std::string::npos) << r.message;
      EXPECT_EQ(r.message.find("Total_MB.txt "), 0u) << r.message;
    }
  }
}

class ReferenceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/dict-reference-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf -- " + dir_).c_str()); }
  std::string Put(const std::string& text) {
    std::string path = dir_ + "/all.js";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
  }
  std::string dir_;
};

TEST_F(ReferenceFileTest, ReadsWordsReadingsNamesAndVariants) {
  std::string path = Put(
      "export default {\"all\":["
      "[\"賬號\",\"账号\",\"zhang4 hao4\",\"account number; account; username\",[],[]],"
      "[\"微信\",\"微信\",\"Wei1 xin4\",\"Weixin or WeChat (mobile messaging service)\",[],[]],"
      "[\"王洪文\",\"王洪文\",\"Wang2 Hong2 wen2\",\"Wang Hongwen (1935-1992), one of the Gang of Four\",[],[]],"
      "[\"叙永縣\",\"叙永县\",\"Xu4 yong3 Xian4\",\"Xuyong county in Luzhou\",[],[]],"
      "[\"乢\",\"乢\",\"gai4\",[\"ancient variant of 蓋|盖[gai4]\"],[],[]],"
      "[\"帳\",\"帐\",\"zhang4\",[\"(bound form) curtain; tent\",\"variant of 賬|账[zhang4]\"],[],[]],"
      "[\"綠\",\"绿\",\"lu:4\",\"green\",[],[]],"
      "[\"綠\",\"绿\",\"lu4\",\"used in 綠林|绿林[lu4 lin2]\",[],[]],"
      "[\"圈兒\",\"圈儿\",\"quan1 r5\",\"circle\",[],[]],"
      "[\"AA制\",\"AA制\",\"AA zhi4\",\"to go Dutch\",[],[]],"
      "[\"421\",\"421\",\"si4 er4 yi1\",\"four grandparents\",[],[]],"
      "[\"ㄅ\",\"ㄅ\",\"xx5\",\"bopomofo\",[],[]]"
      "]}");
  std::map<std::string, dict::ReferenceWord> words = dict::ReadReferenceDictionary(path);
  EXPECT_EQ(words.size(), 8u);
  EXPECT_TRUE(words["账号"].common);
  EXPECT_FALSE(words["账号"].variant);
  EXPECT_EQ(words["账号"].readings, (std::vector<std::vector<std::string>>{{"zhang", "hao"}}));
  EXPECT_TRUE(words["微信"].common);  // a proper name, but no person's or place's
  EXPECT_FALSE(words["王洪文"].common);
  EXPECT_FALSE(words["叙永县"].common);
  EXPECT_TRUE(words["乢"].variant);
  EXPECT_EQ(words["乢"].variantOf, std::vector<std::string>{"盖"});
  // A variant in one sense only: not left out, but named the other's variant.
  EXPECT_FALSE(words["帐"].variant);
  EXPECT_EQ(words["帐"].variantOf, std::vector<std::string>{"账"});
  EXPECT_EQ(words["帐"].definitions, (std::vector<std::string>{"(bound form) curtain; tent", "variant of 賬|账[zhang4]"}));
  EXPECT_TRUE(words["账号"].variantOf.empty());
  EXPECT_TRUE(words["王洪文"].name);
  EXPECT_TRUE(words["叙永县"].name);
  EXPECT_FALSE(words["微信"].name);
  EXPECT_FALSE(words["账号"].name);
  EXPECT_EQ(words["绿"].readings, (std::vector<std::vector<std::string>>{{"lv"}, {"lu"}}));
  EXPECT_EQ(words["圈儿"].readings, (std::vector<std::vector<std::string>>{{"quan", "er"}}));

  for (const char* bad : {"{\"all\":[]}", "export default {\"all\":[[\"a\",\"b\"]]}", "export default [1,2"}) {
    std::string file = Put(bad);
    EXPECT_THROW(dict::ReadReferenceDictionary(file), dict::SourceError) << bad;
  }
  EXPECT_THROW(dict::ReadReferenceDictionary(dir_ + "/missing.js"), dict::SourceError);
}

}  // namespace
