// The word lattice that dictc writes: which codes and words it keeps, their
// costs, and that the bytes read back to the same codes, with every damage
// to them found.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ime/engine/lattice_format.h"
#include "tools/dict/dict_build.h"
#include "tools/dict/dict_text.h"
#include "tools/dict/lattice_writer.h"

namespace dict {
bool operator==(const LatticeWord& a, const LatticeWord& b) { return a.cost == b.cost && a.gbk == b.gbk; }
}  // namespace dict

namespace {

void ExpectSameCodes(const std::vector<dict::LatticeCode>& a, const std::vector<dict::LatticeCode>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].code, b[i].code);
    EXPECT_TRUE(a[i].words == b[i].words) << a[i].code;
  }
}

TEST(LatticeWriterTest, KeepsTheCheapestWordsOfEachCodeInCodeOrder) {
  const double top = 1000;
  std::vector<dict::ListedEntry> listing = {
      {"zhongguo", "\xD6\xD0\xB9\xFA", top / std::exp(2.0), false},  // cost 12 * 2
      {"de", "\xB5\xC4", top, false},                                // the commonest: cost 0
      {"de", "\xB5\xC3", top / std::exp(1.0), false},
      {"de", "\xB5\xD8", top / std::exp(3.0), false},
      {"de", "\xB5\xC2", top / std::exp(4.0), false},  // a fourth word: left out
      {"de", "\xB5\xC4", top / 2, true},               // the same text again
      {"zg", "\xD6\xD0\xB9\xFA", top / std::exp(2.0), true},
      {"Bad", "\xB5\xC4", top, false},
      {std::string(64, 'a'), "\xB5\xC4", top, false},
      {"rare", "\xB5\xC4", 0, false},
      // Four characters read xian and a word: the word comes fourth.
      {"xian", "\xCF\xC8", top, false},
      {"xian", "\xCF\xDF", top / 2, false},
      {"xian", "\xCF\xD8", top / 3, false},
      {"xian", "\xCF\xD6", top / 4, false},
      {"xian", "\xCE\xF7\xB0\xB2", top / 100, false},
  };
  std::vector<dict::LatticeCode> codes = dict::LatticeCodes(listing);
  ASSERT_EQ(codes.size(), 5u);
  const dict::LatticeCode xian = codes[2];
  codes.erase(codes.begin() + 2);
  ASSERT_EQ(xian.code, "xian");
  ASSERT_EQ(xian.words.size(), 4u);
  EXPECT_EQ(xian.words[2].gbk, "\xCF\xD8");
  EXPECT_EQ(xian.words[3].gbk, "\xCE\xF7\xB0\xB2");
  EXPECT_EQ(codes[0].code, "de");
  EXPECT_TRUE((codes[0].words == std::vector<dict::LatticeWord>{{0, "\xB5\xC4"}, {12, "\xB5\xC3"}, {36, "\xB5\xD8"}}));
  EXPECT_TRUE(codes[0].initials);  // some word has de as its initials
  EXPECT_FALSE(codes[3].initials);
  EXPECT_EQ(codes[1].code, "rare");
  EXPECT_EQ(codes[1].words[0].cost, 255);
  EXPECT_EQ(codes[2].code, "zg");
  EXPECT_EQ(codes[2].words[0].cost, 24 + kLatticeInitialsCost);
  EXPECT_TRUE(codes[2].initials);
  EXPECT_EQ(codes[3].code, "zhongguo");
  EXPECT_EQ(codes[3].words[0].cost, 24);
}

// The table ranks a code's words by print and typing together, the lattice
// by typing nearly alone: 制定 is printed far more often, 指定 typed more
// often, so the page shows 制定 first and a sentence takes 指定.
TEST(LatticeWriterTest, RanksWordsByTheirTypingWeights) {
  dict::SourceSet s;
  s.words = {{"制定", {"zhi", "ding"}, 0}, {"指定", {"zhi", "ding"}, 0}};
  s.counts = {{"制定", 1000}, {"指定", 10}};
  s.phrases["制定"] = {{{"zhi", "ding"}, 100}};
  s.phrases["指定"] = {{{"zhi", "ding"}, 300}};
  dict::BuildOptions options;
  options.abbreviations = false;
  options.keepListing = true;
  dict::BuildResult r = dict::BuildDictionary(s, options);
  std::string zhiding, first, second;
  ASSERT_TRUE(dict::Utf8ToGbk("制定", &first) && dict::Utf8ToGbk("指定", &second));
  ASSERT_TRUE(dict::Utf8ToGbk("zhiding " + std::string("制定\r\nzhiding 指定\r\n"), &zhiding));
  EXPECT_NE(r.table.find(zhiding), std::string::npos);
  for (const dict::LatticeCode& c : dict::LatticeCodes(r.listing)) {
    if (c.code != "zhiding") continue;
    ASSERT_EQ(c.words.size(), 2u);
    EXPECT_EQ(c.words[0].gbk, second);
    EXPECT_EQ(c.words[1].gbk, first);
    EXPECT_LT(c.words[0].cost, c.words[1].cost);
    return;
  }
  ADD_FAILURE() << "no zhiding in the lattice";
}

std::vector<dict::LatticeCode> ManyCodes() {
  std::vector<dict::LatticeCode> codes;
  for (char a = 'a'; a <= 'z'; ++a)
    for (char b = 'a'; b <= 'z'; ++b)
      codes.push_back({std::string("ji") + a + b, {{5, "\xBC\xB8"}, {7, std::string(10, '\xB0')}}, a == 'z'});
  codes.push_back({std::string(63, 'z'), {{255, "\xB0\xA1"}}, false});
  return codes;
}

TEST(LatticeWriterTest, ReadsBackTheSameCodesOverManyPages) {
  std::vector<dict::LatticeCode> codes = ManyCodes();
  std::string bytes = dict::MakeLattice(codes);
  std::vector<dict::LatticeCode> back;
  std::string error;
  ASSERT_TRUE(dict::ReadLattice(bytes, &back, &error)) << error;
  ExpectSameCodes(back, codes);
  // Several pages, each within its limit, the codes sharing their letters.
  uint32_t pages = uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8;
  EXPECT_GT(pages, 10u);
  EXPECT_LT(bytes.size(), codes.size() * 30);
  EXPECT_EQ(uint8_t(bytes[20]), 63);  // the longest code
  EXPECT_EQ(uint8_t(bytes[24]), 4);   // the longest initials code
}

TEST(LatticeWriterTest, EveryDamageIsFound) {
  const std::string good = dict::MakeLattice(ManyCodes());
  struct Damage {
    const char* name;
    std::string bytes;
  };
  std::vector<Damage> damages = {
      {"empty", ""},
      {"bad magic", "X" + good.substr(1)},
      {"cut short", good.substr(0, good.size() - 1)},
      {"one byte more", good + "x"},
  };
  for (size_t at : {size_t(kLatticeHeaderBytes), size_t(kLatticeHeaderBytes + 700), good.size() - 3, size_t(13)}) {
    std::string b = good;
    b[at] ^= 0x20;
    damages.push_back({"a byte changed", b});
  }
  for (const Damage& d : damages) {
    std::vector<dict::LatticeCode> back;
    std::string error;
    EXPECT_FALSE(dict::ReadLattice(d.bytes, &back, &error)) << d.name;
    EXPECT_FALSE(error.empty()) << d.name;
  }
}

}  // namespace
