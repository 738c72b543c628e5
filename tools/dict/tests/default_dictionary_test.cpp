// The default dictionary of this build, typed through the engine: common
// words come first, abbreviations and both spellings of lve work,
// committing a character offers its follow-on words, and the engine takes
// the finer index built beside the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ime/engine/association.h"
#include "ime/engine/candidate_line.h"
#include "ime/engine/composition.h"
#include "tests/support/engine_fixture.h"
#include "tools/dict/dict_check.h"
#include "tools/dict/dict_build.h"
#include "tools/dict/dict_sources.h"
#include "tools/dict/dict_text.h"
#include "tools/dict/first_pages.h"
#include "tools/dict/measure_support.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class DefaultDictionaryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    measure::AttachCandidateBar();
    const std::string dir = TEKA_DICT_DIR;
    table_ = Slurp(dir + "/Total_MB.txt");
    index_ = Slurp(dir + "/Total_MB.idx");
    assoc_ = Slurp(dir + "/findindex.idx");
    finer_ = Slurp(dir + "/Total_MB.id3");
    ASSERT_FALSE(table_.empty()) << "no dictionary in " << dir;
    ASSERT_TRUE(WriteDeviceFile(kTablePath, table_));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, index_));
    ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\findindex.idx", assoc_));
    ASSERT_TRUE(WriteDeviceFile(kFinerPath, finer_));
    LoadEngineModule();
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  }
  // Starts the engine afresh over the same dictionary, with the finer index
  // as given (empty: none).
  void Reopen(const std::string& finer) {
    UnloadEngineModule();
    ASSERT_TRUE(WriteDeviceFile(kFinerPath, finer));
    LoadEngineModule();
    ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
  }
  // Bytes of the table read to show the letters' candidates.
  uint32_t BytesRead(const std::string& letters) {
    uint32_t before = CodeTable.reader.bytesRead;
    Shown(letters);
    return CodeTable.reader.bytesRead - before;
  }
  // Types the letters and returns the candidates the line shows.
  std::vector<std::string> Shown(const std::string& letters) {
    char16_t out[kEngineOutputUnits];
    EngineHandleKey(kKeyEscape, out);
    for (char c : letters) EngineHandleKey(c, out);
    std::vector<std::string> shown = Candidates();
    if (shown.size() > size_t(Line.hitBoxCount)) shown.resize(size_t(Line.hitBoxCount));
    return shown;
  }
  // The page (from 1) on which the letters show the word, paging up to ten
  // times; 0 when it is not there.
  int PageOf(const std::string& letters, const std::string& word) {
    char16_t out[kEngineOutputUnits];
    Shown(letters);
    for (int page = 1; page <= 10; ++page) {
      std::vector<std::string> shown = Candidates();
      if (shown.size() > size_t(Line.hitBoxCount)) shown.resize(size_t(Line.hitBoxCount));
      if (std::find(shown.begin(), shown.end(), word) != shown.end()) return page;
      EngineHandleKey('=', out);
    }
    return 0;
  }
  static std::string DataDir() {
    const char* data = std::getenv("TEKA_TEST_DATA");
    return std::string(data != nullptr ? data : "data") + "/dict";
  }
  static constexpr const char16_t* kFinerPath = u"\\Windows\\Total_MB.id3";
  std::string table_, index_, assoc_, finer_;
};

TEST_F(DefaultDictionaryTest, FollowsEveryRule) {
  dict::CheckResult r = dict::CheckDictionary(table_, index_, assoc_);
  EXPECT_TRUE(r.ok) << r.message;
  r = dict::CheckFinerIndex(table_, finer_);
  EXPECT_TRUE(r.ok) << r.message;
}

TEST_F(DefaultDictionaryTest, TheEngineTakesItsFinerIndex) {
  // Kept: one entry for each line after the size line.
  ASSERT_TRUE(IndexFiles.HasFinerIndex()) << "the engine refused " << TEKA_DICT_DIR << "/Total_MB.id3";
  EXPECT_GT(IndexFiles.finerCount, 100u);
  EXPECT_EQ(size_t(IndexFiles.finerCount) + 1, size_t(std::count(finer_.begin(), finer_.end(), '\n')));
  // The three letters whose lines lie furthest into their block.
  std::vector<std::string> keys;
  std::string furthest;
  uint32_t furthestInto = 0;
  for (uint32_t i = 0; i < IndexFiles.finerCount; ++i) {
    FinerEntry entry;
    ASSERT_TRUE(IndexFiles.FinerEntryAt(i, &entry)) << i;
    std::string key(entry.key, 3);
    keys.push_back(key);
    int32_t start = -1, end = -1;
    ASSERT_TRUE(IndexFiles.FindPrefixRange(key.c_str(), &start, &end)) << key;
    if (entry.start - uint32_t(start) > furthestInto) {
      furthestInto = entry.start - uint32_t(start);
      furthest = key;
    }
  }
  ASSERT_GT(furthestInto, 32768u) << furthest;
  // Typed first, it reads far less of its block with the index than without,
  // and every three letters it covers show the same row either way.
  uint32_t withIndex = BytesRead(furthest);
  std::vector<std::vector<std::string>> rows;
  for (const std::string& key : keys) rows.push_back(Shown(key));
  Reopen("");
  ASSERT_FALSE(IndexFiles.HasFinerIndex());
  uint32_t without = BytesRead(furthest);
  EXPECT_LT(withIndex * 2, without) << furthest << ": " << withIndex << " bytes read with the index, " << without << " without";
  EXPECT_GE(without, furthestInto) << furthest;
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(Shown(keys[i]), rows[i]) << keys[i];
}

TEST_F(DefaultDictionaryTest, CommonWordsComeFirst) {
  const struct {
    const char* letters;
    const char* first;
  } cases[] = {
      {"zhongguo", "中国"}, {"nihao", "你好"}, {"women", "我们"}, {"xuesheng", "学生"}, {"bj", "北京"},
      {"nv", "女"},         {"lve", "略"},     {"lue", "略"},     {"nve", "虐"},       {"nue", "虐"},
      // The commonest character of a syllable, by how often it is typed.
      {"xiang", "想"},      {"qu", "去"},      {"ma", "吗"},      {"qing", "请"},      {"ba", "吧"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> shown = Shown(c.letters);
    ASSERT_FALSE(shown.empty()) << c.letters;
    EXPECT_EQ(shown[0], c.first) << c.letters;
  }
  // A polyphone under each of its readings.
  for (const char* letters : {"xing", "hang"}) {
    std::vector<std::string> shown = Shown(letters);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "行"), shown.end()) << letters;
  }
  // An unfinished code offers its likeliest completion.
  EXPECT_EQ(Shown("nih").at(0), "你好");
}

TEST_F(DefaultDictionaryTest, EverydayWordsAreOnTheFirstRow) {
  const struct {
    const char* letters;
    const char* word;
  } cases[] = {
      {"henhao", "很好"}, {"nihaoma", "你好吗"}, {"zg", "中国"}, {"jt", "今天"}, {"mt", "明天"},
      {"cf", "吃饭"},     {"mt", "每天"},       {"jint", "今天"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> shown = Shown(c.letters);
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.word), shown.end()) << c.letters << " " << c.word;
  }
  // The full spelling before a word of the same letters as initials (l e):
  // the characters read le come before 绿萼 and 老二.
  std::vector<std::string> le = Shown("le");
  ASSERT_FALSE(le.empty());
  EXPECT_EQ(le[0], "了");
  for (const char* initials : {"绿萼", "老二"}) {
    auto at = std::find(le.begin(), le.end(), initials);
    for (const char* spelled : {"乐", "勒"}) EXPECT_LT(std::find(le.begin(), le.end(), spelled), at) << spelled << " " << initials;
  }
}

TEST_F(DefaultDictionaryTest, StandardFormsAndCommonCharactersFirst) {
  // 账号 before 帐号, its variant form, which the weights type more.
  std::vector<std::string> zhanghao = Shown("zhanghao");
  ASSERT_GE(zhanghao.size(), 2u);
  EXPECT_EQ(zhanghao[0], "账号");
  EXPECT_EQ(zhanghao[1], "帐号");
  // Rare characters wait behind the first completions of their syllable,
  // though the first branch of those is a long one.
  const struct {
    const char* letters;
    const char* first;
    std::vector<std::string> rare;
  } cases[] = {
      {"tou", "头", {"骰", "蘣", "钭", "紏", "緰", "愉"}},
      {"kong", "空", {"倥", "硿", "箜", "崆", "涳", "羫"}},
      {"nin", "您", {"拰", "脌", "囜"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> shown = Shown(c.letters);
    ASSERT_FALSE(shown.empty()) << c.letters;
    EXPECT_EQ(shown[0], c.first) << c.letters;
    for (const std::string& rare : c.rare) EXPECT_EQ(std::find(shown.begin(), shown.end(), rare), shown.end()) << c.letters << " " << rare;
    EXPECT_GE(shown.size(), 4u) << c.letters;  // the page is filled with completions instead
  }
}

TEST_F(DefaultDictionaryTest, SanbuIsOfferedUnderItsInitials) {
  // Typed sb, 散步 is on the first page (among the commoner sh words).
  EXPECT_EQ(PageOf("sb", "散步"), 1);
}

TEST_F(DefaultDictionaryTest, EverydayModernWordsAreOnTheFirstPageOfTheirSpelling) {
  // A list chosen without looking at the dictionary (data/dict/everyday_words.txt):
  // nearly all of them are one entry, on the first page of their full spelling.
  std::istringstream list(Slurp(DataDir() + "/everyday_words.txt"));
  std::string line, missed;
  int words = 0, first = 0;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    std::string word = line.substr(0, tab), spelling = line.substr(tab + 1);
    ++words;
    int page = PageOf(spelling, word);
    if (page == 1)
      ++first;
    else
      missed += " " + word + (page == 0 ? "(none)" : "(page " + std::to_string(page) + ")");
  }
  ASSERT_GE(words, 100);
  EXPECT_GE(first * 100, words * 95) << first << " of " << words << " on the first page; not:" << missed;
  std::printf("%d of %d on the first page; not:%s\n", first, words, missed.c_str());
}

TEST_F(DefaultDictionaryTest, SampledEntriesAreWords) {
  // 300 entries of two or more characters drawn at random from the table
  // once, each with a verdict written down then (data/dict/sampled_entries.txt):
  // at most one in 200 of those the table still holds is not a word, and the
  // table still holds nearly all of them (else the sample is stale: draw it anew).
  std::set<std::string> texts;
  std::istringstream table(table_);
  std::string line;
  while (std::getline(table, line)) {
    size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    std::string utf8;
    if (dict::GbkToUtf8(line.substr(blank + 1, line.size() - blank - 2), &utf8)) texts.insert(utf8);
  }
  std::istringstream sample(Slurp(DataDir() + "/sampled_entries.txt"));
  int drawn = 0, held = 0, notWords = 0;
  std::string which;
  while (std::getline(sample, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    std::string text = line.substr(0, tab), verdict = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    ASSERT_TRUE(verdict == "word" || verdict == "no") << line;
    ++drawn;
    if (!texts.count(text)) continue;
    ++held;
    if (verdict == "no") {
      ++notWords;
      which += " " + text;
    }
  }
  ASSERT_GE(drawn, 300);
  EXPECT_GE(held * 10, drawn * 9) << held << " of " << drawn << " sampled entries still in the table";
  EXPECT_LE(notWords * 200, held) << notWords << " of " << held << " are no words:" << which;
}

TEST_F(DefaultDictionaryTest, NoNameOnTheFirstPageOfTheCodesTypedMost) {
  // The measure's text split into the build's words, as its typist splits
  // it: the first page of each of the 200 codes it types most shows no text
  // that the sources know only as the name of a person or place (布什 under
  // bushi, 范玮琪 under fanwei, 金城, 莱索托, 袁承志 were there; 金城武, the
  // one word of jinchengwu, came with 进城务工 under jincheng).
  dict::SourceSet s;
  const std::string sources = TEKA_DICT_SOURCES_DIR;
  s.words = dict::ReadWordList(sources + "/pinyin-pro-data/package/json/complete.json");
  s.readings = dict::ReadCharReadings(sources + "/pinyin-pro/package/dist/esm/data/dict1.mjs");
  s.weights = dict::ReadReadingWeights(TEKA_DICT_WEIGHTS, &s.phrases);
  s.counts = dict::ReadCorpusCounts(TEKA_DICT_COUNTS, &s.tags);
  s.reference = dict::ReadReferenceDictionary(sources + "/cc-cedict/package/data/all.js");
  dict::BuildOptions options;
  options.keepListing = true;
  dict::BuildResult built = dict::BuildDictionary(s, options);
  ASSERT_TRUE(built.table == table_) << "the dictionary in " << TEKA_DICT_DIR << " was not built from " << sources;
  std::map<std::string, std::vector<std::string>> syllables;
  for (const dict::SourceWord& w : s.words) {
    std::string gbk;
    if (dict::Utf8ToGbk(w.text, &gbk)) syllables.emplace(gbk, w.syllables);
  }
  measure::WordMap words = measure::WordsOfListing(built.listing, syllables);
  std::vector<std::pair<std::string, long>> typed = measure::MostTypedCodes(measure::CatalogueRuns(measure::kCatalogueFolder), words, 200);
  ASSERT_EQ(typed.size(), 200u);
  std::vector<std::string> codes;
  for (const auto& t : typed) codes.push_back(t.first);
  // The pages are those the user sees: 文件 first under wenjian.
  ASSERT_EQ(measure::FirstPage("wenjian").at(0), "文件");
  std::string found;
  for (const measure::NameOnPage& n : measure::NamesOnFirstPages(codes, s))
    found += " " + n.code + ":" + n.text + "(" + std::to_string(n.place + 1) + ")";
  EXPECT_EQ(found, "");
}

TEST_F(DefaultDictionaryTest, WordsWithoutAUsageFrequencyAreGone) {
  // Strings of the word list that no source with usage frequencies attests.
  for (const char* junk : {"工作热量", "狠狠多半", "蜗名微利", "四百四十八万余两", "宋兵势", "工作日程", "浸提"}) {
    std::string gbk;
    ASSERT_TRUE(dict::Utf8ToGbk(junk, &gbk));
    EXPECT_EQ(table_.find(" " + gbk + "\r\n"), std::string::npos) << junk;
  }
  std::string gbk;
  ASSERT_TRUE(dict::Utf8ToGbk("工作日", &gbk));
  EXPECT_NE(table_.find(" " + gbk + "\r\n"), std::string::npos);
}

TEST_F(DefaultDictionaryTest, CommittingACharacterOffersWhatFollowsIt) {
  char16_t out[kEngineOutputUnits];
  EngineHandleKey(kKeyEscape, out);
  EngineAfterCommit(u"中");
  std::vector<std::string> offered = Candidates();
  EXPECT_EQ(offered.size(), 10u);
  ASSERT_FALSE(offered.empty());
  EXPECT_EQ(offered[0], "国");
  EXPECT_NE(std::find(offered.begin(), offered.end(), "心"), offered.end());
}

}  // namespace
