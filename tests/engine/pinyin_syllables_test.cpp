// The syllable table and where typed letters may be cut.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstring>
#include <string>
#include <vector>

#include "ime/engine/pinyin_syllables.h"

namespace {

using ::testing::ElementsAreArray;

bool Syllable(const char* s) { return IsPinyinSyllable(s, strlen(s)); }
bool Begins(const char* s) { return BeginsPinyinSyllable(s, strlen(s)); }

std::vector<int32_t> Cuts(const char* code) {
  int32_t lengths[kMaxSplitPoints];
  int n = FindSyllableCuts(code, lengths);
  return std::vector<int32_t>(lengths, lengths + n);
}

TEST(PinyinSyllables, TableHoldsEveryInitialsSyllablesAndNothingElse) {
  // The first and last syllable of every initial, and the rare ones, so a
  // table out of order fails here.
  for (const char* s : {"a", "ao", "ba", "bu", "ca", "cuo", "cha", "chuo", "da", "dia", "den", "duo", "e", "er",
                        "fa", "fu", "ga", "guo", "ha", "huo", "ji", "jun", "ka", "kei", "kuo", "la", "lue", "lve",
                        "lv", "luo", "ma", "mu", "na", "nue", "nve", "nv", "nuo", "o", "ou", "pa", "pu", "qi", "qun",
                        "ran", "ruo", "sa", "suo", "sha", "shuo", "ta", "tei", "tuo", "wa", "wu", "xi", "xun", "ya",
                        "yun", "za", "zuo", "zha", "zhuang", "zhuo", "shei", "zhei", "yo", "lo", "rua"}) {
    EXPECT_TRUE(Syllable(s)) << s;
  }
  for (const char* s : {"", "n", "ng", "m", "hm", "b", "zh", "bv", "jv", "iu", "ui", "un", "zhuangx", "xiangg",
                        "bian'", "fiao", "aa", "v", "i", "u"}) {
    EXPECT_FALSE(Syllable(s)) << s;
  }
  EXPECT_FALSE(IsPinyinSyllable("zhuang", 7)) << "the terminator is not a letter";
  EXPECT_TRUE(IsPinyinSyllable("hens", 3)) << "only the given letters count";
}

TEST(PinyinSyllables, BeginningsOfSyllables) {
  for (const char* s : {"z", "zh", "zhu", "zhua", "zhuan", "zhuang", "q", "n", "l", "lv", "lu", "nu", "a", "ya", "w"})
    EXPECT_TRUE(Begins(s)) << s;
  for (const char* s : {"", "i", "u", "v", "nh", "zhuangs", "bv", "qv", "xo", "hm", "ng", "mg"})
    EXPECT_FALSE(Begins(s)) << s;
}

TEST(PinyinSyllables, CutsLongestFirstAndNeverInsideASyllable) {
  struct {
    const char* code;
    std::vector<int32_t> cuts;
  } cases[] = {
      {"henhao", {5, 3}},     // hen|ha|o and hen|hao; never he|nhao
      {"xian", {3, 2}},       // xi|an besides xian itself, and xia with n still being typed
      {"fangan", {5, 4, 3}},  // fang|an and fan|gan (and fang|a|n...)
      {"women", {4, 2}},      // wo|men, and wo|me with n still being typed
      {"womenq", {5, 2}},     // q begins a syllable; nq does not
      {"wobv", {}},           // bv begins none: the letters cannot be read
      {"sanbuba", {5, 3}},
      {"gongyuan", {7, 6, 4}},  // gong|yuan, gong|yu|an and gong|yu|a|n...
      {"lvse", {2}},
      {"nuer", {3, 2}},       // nue|r... and nu|er
      {"aoyun", {4, 2}},      // a|o|yun gives no one-letter part
      {"ebu", {}},            // e|bu: a part of one letter is never offered
      {"hen", {2}},           // he with n still being typed
      {"hao", {2}},           // ha|o
      {"zhuang", {5, 3}},     // zhu|ang and zhuan|g...; zhua|ng is no reading
      {"ab", {}},
      {"nhao", {}},
      {"", {}},
      {"zhongguorenmin", {13, 11, 8, 7, 5}},
  };
  for (const auto& c : cases) EXPECT_THAT(Cuts(c.code), ElementsAreArray(c.cuts)) << c.code;
}

TEST(PinyinSyllables, OnlyTheFirstFifteenLettersAreRead) {
  // Sixteen letters: the sixteenth is never part of a code.
  EXPECT_THAT(Cuts("wowowowowowowowx"), ElementsAreArray({14, 12, 10, 8, 6, 4, 2}));
  EXPECT_THAT(Cuts("wowowowowowowow"), ElementsAreArray({14, 12, 10, 8, 6, 4, 2}));
}

std::vector<int32_t> SpellingCuts(const std::string& code) {
  int32_t lengths[kMaxSplitPoints];
  int n = FindSpellingCuts(code.c_str(), lengths);
  return std::vector<int32_t>(lengths, lengths + n);
}

std::vector<int32_t> EvenLengths(int32_t from, int32_t to) {
  std::vector<int32_t> v;
  for (int32_t b = from; b >= to; b -= 2) v.push_back(b);
  return v;
}

TEST(PinyinSyllables, SpellingCutsKeepApostrophesAndOneLetterParts) {
  std::string longest;  // 63 letters
  while (longest.size() < 63) longest += "wo";
  longest.resize(63);
  struct {
    std::string code;
    std::vector<int32_t> cuts;
  } cases[] = {
      {"odemingwei", {7, 3, 1}},  // o|de|ming|wei: the part o too
      {"ebu", {1}},
      {"aoyun", {4, 2, 1}},       // ao|yu|n..., ao|yun or a|o|yun, a|oyun
      {"xian", {3, 2}},
      {"xi'an", {4, 2}},          // xi|a|n... and xi|an; a part ends before its apostrophe
      {"xia'n", {3, 2}},          // xia|n..., xi|a|n...
      {"xi'an'men", {8, 5, 2}},
      {"xi'", {}},                // nothing after the apostrophe yet
      {"x'ian", {}},              // x is no syllable
      {"xi''an", {5, 2}},
      {"wobv", {}},
      {longest, EvenLengths(62, 2)},
      {longest + "wo", EvenLengths(62, 2)},  // only the first 63 characters are read
  };
  for (const auto& c : cases) EXPECT_THAT(SpellingCuts(c.code), ElementsAreArray(c.cuts)) << c.code;
}

TEST(PinyinSyllables, SpellingLettersDropTheApostrophesAndCountTheRuns) {
  struct {
    const char* code;
    size_t length;
    const char* letters;
    int32_t groups;
  } cases[] = {
      {"xi'an", 5, "xian", 2}, {"xi'an", 2, "xi", 1}, {"xi'", 3, "xi", 1},
      {"a'o'e", 5, "aoe", 3},  {"xi''an", 6, "xian", 2}, {"", 0, "", 1},
  };
  for (const auto& c : cases) {
    char letters[kMaxSpellingLetters + 1];
    int32_t groups = 0;
    EXPECT_EQ(SpellingLetters(c.code, c.length, letters, &groups), strlen(c.letters)) << c.code;
    EXPECT_STREQ(letters, c.letters) << c.code;
    EXPECT_EQ(groups, c.groups) << c.code;
  }
}

}  // namespace
