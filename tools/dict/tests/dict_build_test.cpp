// The compiler on the hand-made fixture in data/dict/fixture: exact bytes of
// the three files for the default layout, and the order of the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
  s.weights = dict::ReadReadingWeights(FixtureDir() + "/pinyin_simp.dict.yaml");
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
  // Frequencies: 中 80 (中国 50 + 中心 20 + 中 10), 国 50, 行 40 split 9:1
  // over xing and hang, 银 30, 心 20, 人 16, 女 6, 策 and 略 4, 啊 and 嗯 0.
  // Sibling branches follow their best entry; each code's own entries come
  // first; association phrases close their code's branch.
  EXPECT_EQ(r.table, GbkLines({
                         "z 中",          "zhong 中",      "zhongguo 中国", "zhongxin 中心", "zhong 中国",  "zhong 中心", "zg 中国",
                         "zx 中心",       "g 国",          "guo 国",        "x 行",          "x 心",        "xin 心",     "xing 行",
                         "xingren 行人",  "xing 行人",     "xr 行人",       "y 银",          "yh 银行",     "yin 银",     "yinhang 银行",
                         "yin 银行",      "r 人",          "ren 人",        "n 女",          "n 嗯",        "nr 女人",    "nv 女",
                         "nvren 女人",    "nv 女人",       "ng 嗯",         "c 策",          "ce 策",       "celue 策略", "celve 策略",
                         "ce 策略",       "cl 策略",       "h 行",          "hang 行",       "l 略",        "lue 略",     "lve 略",
                         "a 啊",
                     }));
  // GBK, not UTF-8: 中 is D6 D0.
  EXPECT_EQ(r.table.substr(0, 6), std::string("z \xD6\xD0\r\n"));
  EXPECT_EQ(r.prefixIndex,
            "z  0\r\nzh 6\r\nzg 70\r\nzx 79\r\ng  88\r\ngu 94\r\nx  102\r\nxi 114\r\nxr 156\r\ny  165\r\nyh 171\r\nyi 180\r\n"
            "r  212\r\nre 218\r\nn  226\r\nnr 238\r\nnv 247\r\nng 275\r\nc  282\r\nce 288\r\ncl 328\r\nh  337\r\nha 343\r\n"
            "l  352\r\nlu 358\r\nlv 366\r\na  374\r\n");
  // One line per character with phrases, ordered by the key's bytes: 策 女 行 银 中.
  std::string assoc;
  ASSERT_TRUE(dict::Utf8ToGbk("策 319 328\r\n女 266 275\r\n行 145 156\r\n银 202 212\r\n中 46 70\r\n", &assoc));
  EXPECT_EQ(r.assocIndex, assoc);
  EXPECT_EQ(r.table.substr(46, 24), GbkLines({"zhong 中国", "zhong 中心"}));
  EXPECT_EQ(r.table.size(), 380u);
  EXPECT_EQ(r.entries, 43u);
  EXPECT_EQ(r.largestBlockKey, "zh");
  EXPECT_EQ(r.largestBlockBytes, 64u);
  EXPECT_TRUE(dict::CheckDictionary(r.table, r.prefixIndex, r.assocIndex).ok);
}

TEST(DictBuild, AlphabeticalLayoutWithoutAbbreviations) {
  dict::BuildOptions options;
  options.layout = dict::Layout::kAlphabetical;
  options.abbreviations = false;
  dict::BuildResult r = dict::BuildDictionary(FixtureSources(), options);
  EXPECT_EQ(Codes(r.table), (std::vector<std::string>{"a", "ce", "celue", "celve", "ce", "guo", "hang", "lue", "lve", "n", "ng", "nv", "nvren",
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
