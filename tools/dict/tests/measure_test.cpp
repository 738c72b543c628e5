// The measure's typist on small dictionaries through the real engine, and
// its reading of message catalogues.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "ime/engine/composition.h"
#include "tests/support/engine_fixture.h"
#include "tools/dict/dict_build.h"
#include "tools/dict/dict_text.h"
#include "tools/dict/first_pages.h"
#include "tools/dict/measure_support.h"

namespace {

class MeasureTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    measure::AttachCandidateBar();
  }
  // Compiles the words (text, syllables, count) and opens the dictionary.
  void Install(const std::vector<dict::SourceWord>& list, bool abbreviations) {
    dict::SourceSet s;
    s.words = list;
    dict::BuildOptions options;
    options.abbreviations = abbreviations;
    dict::BuildResult r = dict::BuildDictionary(s, options);
    CodeTable.Close();
    ASSERT_TRUE(WriteDeviceFile(kTablePath, r.table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, r.prefixIndex));
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  }
  measure::Tally Type(const measure::WordMap& words, bool initials, const std::string& text) {
    measure::Tally t;
    measure::Measure m(words, initials);
    for (const std::u16string& run : measure::ChineseRuns(U16(text))) m.TypeRun(run, &t);
    EXPECT_EQ(Engine.codeBuffer[0], 0) << "the typist leaves the engine idle";
    return t;
  }
};

// Twelve characters read shi, commonest first; the bar shows eight labels
// of one character ("1.是" is 23 of the 196 pixels in the device's font).
std::vector<dict::SourceWord> ShiCharacters() {
  const char* chars[] = {"是", "事", "市", "十", "时", "使", "式", "室", "世", "试", "视", "实"};
  std::vector<dict::SourceWord> list;
  for (int i = 0; i < 12; ++i) list.push_back({chars[i], {"shi"}, double(12 - i)});
  return list;
}

TEST_F(MeasureTest, CountsLettersPagesAndTheSelectionKey) {
  Install(ShiCharacters(), false);
  measure::WordMap words{{U16("是"), {"shi", "s"}}, {U16("实"), {"shi", "s"}}, {U16("是实"), {"shishi", "ss"}}};
  // 是: s (no one-letter block), h shows it first, blank: 3 keys.
  // 实: s h i, a page turn, the fourth key of the second page: 5 keys.
  // 丂 is in no dictionary; 是实 is in the split's word list but not in the
  // table, so it is typed in pieces.
  measure::Tally t = Type(words, false, "是,实。是丂实");
  EXPECT_EQ(t.chars, 5);
  EXPECT_EQ(t.keys, 3 + 5 + 3 + 5);
  EXPECT_EQ(t.words, 4);  // 是 实 是 实 (丂 is no word)
  EXPECT_EQ(t.firstCandidate, 2);
  EXPECT_EQ(t.paged, 2);
  EXPECT_EQ(t.untypeable, 1);
  EXPECT_EQ(t.split, 0);

  t = Type(words, false, "是实");
  EXPECT_EQ(t.words, 1);
  EXPECT_EQ(t.split, 1);
  EXPECT_EQ(t.keys, 8);
  EXPECT_EQ(t.chars, 2);
}

TEST_F(MeasureTest, TypesTheInitialsWhenThatIsCheaper) {
  // Eight commoner characters read zhi fill the line for z, zh and zhi; the
  // full spelling finds 知识 at zhis (5 keys with the blank), its initials at
  // zs (3). (A word needs a count of ten to be attested.)
  std::vector<dict::SourceWord> list{{"知识", {"zhi", "shi"}, 10}, {"识", {"shi"}, 1}};
  const char* zhi[] = {"之", "只", "直", "至", "治", "指", "制", "值"};
  for (int i = 0; i < 8; ++i) list.push_back({zhi[i], {"zhi"}, double(100 - i)});
  measure::WordMap words{{U16("知识"), {"zhishi", "zs"}}};
  Install(list, true);
  EXPECT_EQ(Type(words, true, "知识").keys, 3);
  EXPECT_EQ(Type(words, false, "知识").keys, 5);
  Install(list, false);
  EXPECT_EQ(Type(words, true, "知识").keys, 5);
}

void Put32(std::string* s, uint32_t v) { s->append(reinterpret_cast<const char*>(&v), 4); }

TEST_F(MeasureTest, ReadsCatalogueTranslationsAndTheirPluralForms) {
  // Three entries: the header (empty msgid), one plain, one with two forms.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"", "Content-Type: text/plain; charset=UTF-8\n"}, {"file", std::string("文件\0文件们", 16)}, {"usage", "用法"}};
  std::string strings, mo;
  uint32_t base = 28 + 16 * uint32_t(entries.size());
  std::vector<std::pair<uint32_t, uint32_t>> ids, texts;
  for (const auto& e : entries) {
    ids.push_back({uint32_t(e.first.size()), base + uint32_t(strings.size())});
    strings += e.first + '\0';
  }
  for (const auto& e : entries) {
    texts.push_back({uint32_t(e.second.size()), base + uint32_t(strings.size())});
    strings += e.second + '\0';
  }
  Put32(&mo, 0x950412de);
  Put32(&mo, 0);
  Put32(&mo, uint32_t(entries.size()));
  Put32(&mo, 28);
  Put32(&mo, 28 + 8 * uint32_t(entries.size()));
  Put32(&mo, 0);
  Put32(&mo, 0);
  for (const auto& p : ids) Put32(&mo, p.first), Put32(&mo, p.second);
  for (const auto& p : texts) Put32(&mo, p.first), Put32(&mo, p.second);
  mo += strings;
  const std::string path = root_ + "/test.mo";
  std::ofstream(path, std::ios::binary) << mo;
  EXPECT_EQ(measure::ReadMoTranslations(path), (std::vector<std::string>{"文件", "文件们", "用法"}));

  std::ofstream(path, std::ios::binary) << "not a catalogue";
  EXPECT_THROW(measure::ReadMoTranslations(path), std::runtime_error);
  std::ofstream(path, std::ios::binary) << mo.substr(0, 40);
  EXPECT_THROW(measure::ReadMoTranslations(path), std::runtime_error);
  EXPECT_THROW(measure::ReadMoTranslations(root_ + "/missing.mo"), std::runtime_error);
}

TEST(MeasureCatalogue, KeepsOnlyRunsOfChineseCharacters) {
  EXPECT_EQ(measure::ChineseRuns(U16("用法：grep [选项]… 模式\n搜索")),
            (std::vector<std::u16string>{U16("用法"), U16("选项"), U16("模式"), U16("搜索")}));
  EXPECT_TRUE(measure::ChineseRuns(U16("plain ASCII, 123")).empty());
}

TEST_F(MeasureTest, TheCodesTypedMostAndTheirFirstPages) {
  auto gbk = [](const char* utf8) {
    std::string out;
    EXPECT_TRUE(dict::Utf8ToGbk(utf8, &out));
    return out;
  };
  // Each text under the full spelling of its most frequent entry, with the
  // initials of its syllables; abbreviations give no spelling.
  std::vector<dict::ListedEntry> listing = {{"shi", gbk("是"), 9, false},    {"s", gbk("是"), 9, true},
                                            {"xing", gbk("行"), 3, false},   {"hang", gbk("行"), 5, false},
                                            {"shishi", gbk("事实"), 4, false}, {"shi", gbk("实"), 2, false}};
  measure::WordMap words = measure::WordsOfListing(listing, {{gbk("事实"), {"shi", "shi"}}});
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[U16("行")].code, "hang");
  EXPECT_EQ(words[U16("事实")].initials, "ss");
  EXPECT_EQ(words[U16("是")].initials, "s");
  // Split by longest match: 事实 once, 是 and 实 twice each under shi, 行
  // once; ties in code order, at most n.
  std::vector<std::u16string> runs = measure::ChineseRuns(U16("事实是实，行。"));
  EXPECT_EQ(measure::MostTypedCodes(runs, words, 5),
            (std::vector<std::pair<std::string, long>>{{"shi", 2}, {"hang", 1}, {"shishi", 1}}));
  EXPECT_EQ(measure::MostTypedCodes(runs, words, 1), (std::vector<std::pair<std::string, long>>{{"shi", 2}}));
  // The first page is what the line shows: eight of the twelve characters.
  Install(ShiCharacters(), false);
  EXPECT_EQ(measure::FirstPage("shi"), (std::vector<std::string>{"是", "事", "市", "十", "时", "使", "式", "室"}));
  EXPECT_EQ(Engine.codeBuffer[0], 0);
  EXPECT_TRUE(measure::FirstPage("xyz").empty());
}

}  // namespace
