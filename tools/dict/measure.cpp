// measure: a simulated typist that types real Chinese text through the
// engine with each dictionary layout and counts every key.
//
//   measure --sources DIR [--weights FILE] [--counts FILE] [--catalogues DIR]
//           [--abbreviations-per-code N] [--abbreviated-words N] [--compare DIR] [--top] [--fixed-widths]
//           [--sentences-only] [--most-typed N] [--default-only] [--word-costs FILE]
//
// The text is the Chinese of a fixed set of zh_CN message catalogues, split
// into words by longest match against the dictionary. Each word is typed
// letter by letter in its full pinyin (and, where the dictionary has
// abbreviated codes, also by its initials; the cheaper way counts); it is
// selected as soon as it is on the candidate line, pages are turned when
// needed, and a word that cannot be found is typed in shorter pieces. The
// default dictionary is also typed in full pinyin only.
//
// --compare DIR types the same words against the dictionary in DIR as well
// (an earlier build, say); --top prints the first five candidates of a set of
// everyday codes in the default dictionary (and in DIR). Rows are laid out
// with the widths of the device bar's font; --fixed-widths lays them out with
// the fixed widths of the test bar instead (6 and 12 pixels, eight labels of
// one character), as the figures of earlier builds were taken.
//
// The default dictionary is also measured with its word lattice: runs of 4
// to 12 characters typed as one unbroken spelling, sentence assembly off and
// on (--sentences-only measures only that).
// --most-typed N prints the first page of the N codes the typist types most
// in full pinyin. --default-only measures the default dictionary alone;
// --word-costs FILE writes the full-pinyin typist's keys for each word to
// FILE.this (and, with --compare, FILE.compared), the word-by-word typist's
// with initials to FILE.this-initials (FILE.compared-initials).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <unicode/unistr.h>

#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "platform/posix/device_root.h"
#include "platform/posix/fake_bar.h"
#include "platform/text_converter.h"
#include "tools/dict/dict_build.h"
#include "tools/dict/dict_output.h"
#include "tools/dict/dict_sources.h"
#include "tools/dict/dict_text.h"
#include "tools/dict/first_pages.h"
#include "tools/dict/measure_support.h"
#include "tools/dict/partial_typist.h"
#include "tools/dict/sentence_typist.h"
#include "tools/dict/lattice_writer.h"
#include "ime/engine/phrase_store.h"
#include "ime/engine/sentence.h"
#include "ime/settings/options.h"

namespace {

// Stores "PartialSelect" as the options dialog does; the engine reads it
// whenever a code reaches four letters.
void SetPartialSelect(uint32_t on) { SetStoredOption(u"PartialSelect", on); }

// Stores "Sentence" likewise; off but where the sentences are measured.
void SetSentence(uint32_t on) { SetStoredOption(u"Sentence", on); }

const char kDefaultWeights[] = "/usr/share/rime-data/pinyin_simp.dict.yaml";
const char kDefaultCounts[] = "/usr/lib/python3/dist-packages/jieba/dict.txt";

// Everyday codes whose first candidates the report lists.
const char* const kTopCodes[] = {"de",     "shi",   "wo",     "ni",     "ta",    "zai",     "you",    "le",    "zhongguo", "women",
                                 "shenme", "keyi",  "xianzai", "meiyou", "zhidao", "gongzuo", "wenti", "shijian", "yinwei", "suoyi",
                                 "danshi", "ruguo", "jiu",    "dou",    "hui",   "yao",     "shuo",   "kan",   "xiang"};

bool InstallDictionary(const std::string& root, const std::string& table, const std::string& prefixIndex, const std::string& assocIndex) {
  std::string folder = root + "/Windows";
  mkdir(folder.c_str(), 0755);
  std::string error;
  if (!dict::WriteFilesReplacing({{folder + "/Total_MB.txt", table}, {folder + "/Total_MB.idx", prefixIndex}, {folder + "/findindex.idx", assocIndex}},
                                 &error)) {
    std::cerr << "measure: " << error << "\n";
    return false;
  }
  return true;
}

// Types the text against the dictionary installed on the device and prints a
// row; with withPartial also the whole runs with partial selection.
// --word-costs FILE: where the full-pinyin typist's keys for each word go.
std::string WordCosts;

// Writes how each word was typed, one line each: the word, the times it was
// typed whole or as a piece, its keys, pages turned and place on the page
// (-1: not found), for comparing two dictionaries word by word.
void WriteWordCosts(const std::string& path, const measure::Measure& m) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& o : m.outcomes()) {
    icu::UnicodeString u(reinterpret_cast<const UChar*>(o.first.data()), int32_t(o.first.size()));
    std::string utf8;
    u.toUTF8String(utf8);
    auto times = m.typed().find(o.first);
    out << utf8 << '\t' << (times != m.typed().end() ? times->second : 0) << '\t' << o.second.keys << '\t' << o.second.pages << '\t'
        << o.second.index << '\n';
  }
  if (!out) std::cerr << "measure: cannot write " << path << "\n";
}

void MeasureInstalled(const char* name, const std::vector<std::u16string>& runs, const measure::WordMap& words, bool initials, bool withPartial,
                      size_t entries, size_t largest, const std::string& costs = std::string()) {
  LoadEngineModule();
  OpenCodeTableFiles(u"\\Windows\\Total_MB.txt");
  // The word-by-word typist takes each word as its own code's candidate.
  SetPartialSelect(0);
  measure::Tally t;
  measure::Measure m(words, initials);
  for (const std::u16string& run : runs) m.TypeRun(run, &t);
  if (!costs.empty()) WriteWordCosts(costs, m);
  measure::PartialTally partial[2];
  if (withPartial) {
    SetPartialSelect(1);
    for (int watching = 0; watching < 2; ++watching) {
      measure::PartialTypist p(words, watching != 0);
      for (const std::u16string& run : runs) p.TypeRun(run, &partial[watching]);
    }
    SetPartialSelect(0);
  }
  UnloadEngineModule();
  CodeTable.Close();
  auto pct = [&t](long n) { return t.words ? 100.0 * double(n) / double(t.words) : 0.0; };
  std::printf("%-34s %6.3f %9.1f%% %7.1f%% %9.1f%% %8ld %8zu %9zu\n", name, t.chars ? double(t.keys) / double(t.chars) : 0.0, pct(t.firstCandidate),
              pct(t.paged), pct(t.split), t.words, entries, largest);
  if (t.untypeable > 0) std::printf("  %ld characters could not be typed at all\n", t.untypeable);
  for (int watching = 0; withPartial && watching < 2; ++watching) {
    const measure::Tally& k = partial[watching].keys;
    std::printf("%-34s %6.3f   (%ld spellings, %ld words taken, %ld finished word by word)\n",
                watching ? "  whole runs, as they come" : "  whole runs, then taken", k.chars ? double(k.keys) / double(k.chars) : 0.0, k.words,
                partial[watching].selections, partial[watching].fallbacks);
  }
}

// Runs of 4 to 12 characters typed unbroken against the dictionary installed
// with its word lattice, sentence assembly off and on (partial selection on,
// no learned phrases).
void MeasureSentences(const std::string& root, const std::vector<dict::ListedEntry>& listing, const std::vector<std::u16string>& runs,
                      const measure::WordMap& words) {
  std::string error;
  std::string lattice = root + "/Windows/Total_MB.lat";
  if (!dict::WriteFilesReplacing({{lattice, dict::MakeLattice(dict::LatticeCodes(listing))}}, &error)) {
    std::cerr << "measure: " << error << "\n";
    return;
  }
  for (int on = 0; on < 2; ++on) {
    LoadEngineModule();
    PhraseStore.Unload();  // nothing learned while measuring
    OpenCodeTableFiles(u"\\Windows\\Total_MB.txt");
    SetPartialSelect(1);
    SetSentence(uint32_t(on));
    measure::SentenceTally t;
    measure::SentenceTypist typist(words);
    for (const std::u16string& run : runs) typist.TypeRun(run, &t);
    SetSentence(0);
    SetPartialSelect(0);
    UnloadEngineModule();
    CodeTable.Close();
    auto pct = [&t](long n, long of) { return of ? 100.0 * double(n) / double(of) : 0.0; };
    if (on == 0)
      std::printf("runs of %zu-%zu characters typed unbroken: %ld runs, %ld characters (%ld runs with a character of no word left out), "
                  "spellings up to %ld letters\n",
                  measure::kShortestRun, measure::kLongestRun, t.runs, t.chars, t.skipped, t.longest);
    std::printf("  sentence %-3s first candidate exact %5.1f%%, blanks until used up exact %5.1f%%, characters right %5.1f%%, KSPC %.3f\n",
                on ? "on" : "off", pct(t.firstExact, t.runs), pct(t.blanksExact, t.runs), pct(t.blanksChars, t.chars),
                t.chars ? double(t.keys) / double(t.chars) : 0.0);
    if (on)
      std::printf("  the search alone on the whole spelling: exact %5.1f%%, characters right %5.1f%%\n", pct(t.searchExact, t.runs),
                  pct(t.searchChars, t.chars));
  }
  std::remove(lattice.c_str());
}

// The first five candidates of each everyday code, one line per code.
void PrintTop(const char* title) {
  LoadEngineModule();
  OpenCodeTableFiles(u"\\Windows\\Total_MB.txt");
  std::printf("first five candidates, %s:\n", title);
  for (const char* code : kTopCodes) {
    std::printf("  %-9s", code);
    for (const std::u16string& c : measure::FirstCandidates(code, 5)) {
      icu::UnicodeString u(reinterpret_cast<const UChar*>(c.data()), int32_t(c.size()));
      std::string utf8;
      u.toUTF8String(utf8);
      std::printf(" %s", utf8.c_str());
    }
    std::printf("\n");
  }
  UnloadEngineModule();
  CodeTable.Close();
}

// --default-only: only the default dictionary (the frequency trie with
// initials) is measured.
bool DefaultOnly = false;

// --most-typed N: how many of the codes the typist types most to print
// with their first page (0: none).
int MostTyped = 0;

// The first page of the codes typed most often in full pinyin over the runs
// (split by longest match against the words, as the typist splits them), for
// reading, with the names among them marked and counted: the default
// dictionary must be installed.
void PrintMostTyped(const std::vector<std::u16string>& runs, const measure::WordMap& words, const dict::SourceSet& sources, int n) {
  std::vector<std::pair<std::string, long>> codes = measure::MostTypedCodes(runs, words, size_t(n));
  LoadEngineModule();
  OpenCodeTableFiles(u"\\Windows\\Total_MB.txt");
  std::printf("first page of the %d codes typed most (* the sources know it only as a name):\n", n);
  size_t names = 0;
  for (const auto& code : codes) {
    std::printf("  %-14s %6ld ", code.first.c_str(), code.second);
    for (const std::string& c : measure::FirstPage(code.first)) {
      bool name = dict::Utf8Chars(c).size() >= 2 && dict::IsNameOnly(c, sources);
      names += name;
      std::printf(" %s%s", c.c_str(), name ? "*" : "");
    }
    std::printf("\n");
  }
  std::printf("%zu names on those first pages\n", names);
  UnloadEngineModule();
  CodeTable.Close();
}

int Run(const std::string& sources, const std::string& weights, const std::string& counts, const std::string& catalogues, int perCode,
        int abbreviatedWords, const std::string& compare, bool top, bool fixedWidths, bool sentencesOnly) {
  dict::SourceSet src;
  src.words = dict::ReadWordList(sources + "/pinyin-pro-data/package/json/complete.json");
  src.readings = dict::ReadCharReadings(sources + "/pinyin-pro/package/dist/esm/data/dict1.mjs");
  src.weights = dict::ReadReadingWeights(weights, &src.phrases);
  if (counts != "none") src.counts = dict::ReadCorpusCounts(counts, &src.tags);
  src.reference = dict::ReadReferenceDictionary(sources + "/cc-cedict/package/data/all.js");
  std::vector<std::u16string> runs = measure::CatalogueRuns(catalogues);
  long totalChars = 0;
  for (const std::u16string& run : runs) totalChars += long(run.size());

  char rootTemplate[] = "/tmp/teka-measure.XXXXXX";
  if (mkdtemp(rootTemplate) == nullptr) throw std::runtime_error("cannot make a device folder");
  std::string root = rootTemplate;
  SetDeviceRoot(root);
  CTextConverter converter;
  converter.Create();
  converter.SetCodePage(936);
  ActiveConverter = &converter;
  measure::AttachCandidateBar();
  SetSentence(0);
  if (fixedWidths) SetFakeBarGlyphWidth(nullptr);

  // The syllables of each word, for its initials.
  std::map<std::string, std::vector<std::string>> syllables;
  for (const dict::SourceWord& w : src.words) {
    std::string gbk;
    if (dict::Utf8ToGbk(w.text, &gbk)) syllables.emplace(gbk, w.syllables);
  }

  struct Variant {
    const char* name;
    dict::Layout layout;
    bool abbreviations;
  } variants[] = {
      {"alphabetical", dict::Layout::kAlphabetical, false},
      {"alphabetical + initials", dict::Layout::kAlphabetical, true},
      {"frequency trie", dict::Layout::kFrequencyTrie, false},
      {"frequency trie + initials", dict::Layout::kFrequencyTrie, true},
  };
  std::printf("text: %zu runs, %ld Chinese characters, from %zu catalogues; %d words per abbreviated code, initials for %d words\n", runs.size(),
              totalChars, sizeof measure::kCatalogues / sizeof measure::kCatalogues[0], perCode, abbreviatedWords);
  std::printf("%-34s %6s %10s %8s %10s %8s %8s %9s\n", "layout", "KSPC", "1st cand.", "paging", "in pieces", "words", "entries", "largest");
  // The words of the split, with the full spelling of each text's most
  // frequent entry: the same for every variant.
  measure::WordMap words;
  for (const Variant& v : variants) {
    if ((sentencesOnly || DefaultOnly) && !(v.layout == dict::Layout::kFrequencyTrie && v.abbreviations)) continue;
    dict::BuildOptions options;
    options.layout = v.layout;
    options.abbreviations = v.abbreviations;
    options.abbreviationsPerCode = perCode;
    options.abbreviatedWords = abbreviatedWords;
    options.keepListing = words.empty() || (v.layout == dict::Layout::kFrequencyTrie && v.abbreviations);
    dict::BuildResult built = dict::BuildDictionary(src, options);
    if (words.empty()) words = measure::WordsOfListing(built.listing, syllables);
    CodeTable.Close();
    if (!InstallDictionary(root, built.table, built.prefixIndex, built.assocIndex)) return 1;
    if (sentencesOnly) {
      MeasureSentences(root, built.listing, runs, words);
      continue;
    }
    bool isDefault = v.layout == dict::Layout::kFrequencyTrie && v.abbreviations;
    MeasureInstalled(v.name, runs, words, v.abbreviations, v.layout == dict::Layout::kFrequencyTrie, built.entries, built.largestBlockBytes,
                     WordCosts.empty() || !isDefault ? std::string() : WordCosts + ".this-initials");
    if (v.layout == dict::Layout::kFrequencyTrie && v.abbreviations) {
      // The default dictionary, typed in full pinyin only.
      MeasureInstalled("frequency trie + initials, full only", runs, words, false, false, built.entries, built.largestBlockBytes,
                       WordCosts.empty() ? WordCosts : WordCosts + ".this");
      MeasureSentences(root, built.listing, runs, words);
      if (top) PrintTop("this build");
      if (MostTyped > 0) PrintMostTyped(runs, words, src, MostTyped);
    }
  }
  if (!compare.empty()) {
    // Another dictionary, typed with the same words and codes.
    std::string table = dict::ReadWholeFile(compare + "/Total_MB.txt", "code table");
    if (!InstallDictionary(root, table, dict::ReadWholeFile(compare + "/Total_MB.idx", "prefix index"),
                           dict::ReadWholeFile(compare + "/findindex.idx", "association index")))
      return 1;
    size_t lines = size_t(std::count(table.begin(), table.end(), '\n'));
    std::printf("%s:\n", compare.c_str());
    MeasureInstalled("  with initials", runs, words, true, true, lines, 0, WordCosts.empty() ? WordCosts : WordCosts + ".compared-initials");
    MeasureInstalled("  full only", runs, words, false, false, lines, 0, WordCosts.empty() ? WordCosts : WordCosts + ".compared");
    if (top) PrintTop(compare.c_str());
  }
  ActiveConverter = nullptr;
  converter.Destroy();
  std::system(("rm -rf -- '" + root + "'").c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sources, weights = kDefaultWeights, counts = kDefaultCounts, catalogues = measure::kCatalogueFolder, compare;
  int perCode = dict::BuildOptions().abbreviationsPerCode;
  int abbreviatedWords = dict::BuildOptions().abbreviatedWords;
  bool top = false;
  bool fixedWidths = false;
  bool sentencesOnly = false;
  bool ok = true;
  for (int i = 1; ok && i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--top" || a == "--fixed-widths") {
      (a == "--top" ? top : fixedWidths) = true;
      continue;
    }
    if (a == "--sentences-only" || a == "--default-only") {
      (a == "--sentences-only" ? sentencesOnly : DefaultOnly) = true;
      continue;
    }
    if (i + 1 >= argc) {
      ok = false;
      break;
    }
    std::string value = argv[++i];
    if (a == "--sources") sources = value;
    else if (a == "--weights") weights = value;
    else if (a == "--counts") counts = value;
    else if (a == "--catalogues") catalogues = value;
    else if (a == "--compare") compare = value;
    else if (a == "--abbreviations-per-code") perCode = std::atoi(value.c_str());
    else if (a == "--abbreviated-words") abbreviatedWords = std::atoi(value.c_str());
    else if (a == "--most-typed") ok = (MostTyped = std::atoi(value.c_str())) > 0;
    else if (a == "--word-costs") WordCosts = value;
    else ok = false;
  }
  if (!ok || sources.empty() || perCode < 1 || abbreviatedWords < 1) {
    std::cerr << "usage: measure --sources DIR [--weights FILE] [--counts FILE|none] [--catalogues DIR] [--abbreviations-per-code N]\n"
                 "               [--abbreviated-words N] [--compare DIR] [--top] [--fixed-widths] [--sentences-only]\n"
                 "               [--most-typed N] [--default-only] [--word-costs FILE]\n";
    return 2;
  }
  try {
    return Run(sources, weights, counts, catalogues, perCode, abbreviatedWords, compare, top, fixedWidths, sentencesOnly);
  } catch (const std::exception& e) {
    std::cerr << "measure: " << e.what() << "\n";
    return 1;
  }
}
