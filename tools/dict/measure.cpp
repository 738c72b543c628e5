// measure: a simulated typist that types real Chinese text through the
// engine with each dictionary layout and counts every key.
//
//   measure --sources DIR [--weights FILE] [--catalogues DIR] [--abbreviations-per-code N]
//
// The text is the Chinese of a fixed set of zh_CN message catalogues, split
// into words by longest match against the dictionary. Each word is typed
// letter by letter in its full pinyin (and, where the dictionary has
// abbreviated codes, also by its initials; the cheaper way counts); it is
// selected as soon as it is on the candidate line, pages are turned when
// needed, and a word that cannot be found is typed in shorter pieces.
#include <sys/stat.h>
#include <unistd.h>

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
#include "platform/text_converter.h"
#include "tools/dict/dict_build.h"
#include "tools/dict/dict_output.h"
#include "tools/dict/dict_sources.h"
#include "tools/dict/dict_text.h"
#include "tools/dict/measure_support.h"
#include "tools/dict/partial_typist.h"
#include "ime/settings/options.h"
#include "ime/settings/registry_key.h"

namespace {

// Stores "PartialSelect" as the options dialog does; the engine reads it
// whenever a code reaches four letters.
void SetPartialSelect(uint32_t on) {
  CRegistryKey settings(kSettingsKey);
  settings.WriteDword(u"PartialSelect", on);
  OptionPartialSelect = int32_t(on);
}

const char kDefaultWeights[] = "/usr/share/rime-data/pinyin_simp.dict.yaml";
const char kDefaultCatalogues[] = "/usr/share/locale/zh_CN/LC_MESSAGES";

bool InstallDictionary(const std::string& root, const dict::BuildResult& r) {
  std::string folder = root + "/Windows";
  mkdir(folder.c_str(), 0755);
  std::string error;
  if (!dict::WriteFilesReplacing({{folder + "/Total_MB.txt", r.table}, {folder + "/Total_MB.idx", r.prefixIndex}, {folder + "/findindex.idx", r.assocIndex}},
                                 &error)) {
    std::cerr << "measure: " << error << "\n";
    return false;
  }
  return true;
}

int Run(const std::string& sources, const std::string& weights, const std::string& catalogues, int perCode) {
  dict::SourceSet src;
  src.words = dict::ReadWordList(sources + "/pinyin-pro-data/package/json/complete.json");
  src.readings = dict::ReadCharReadings(sources + "/pinyin-pro/package/dist/esm/data/dict1.mjs");
  src.weights = dict::ReadReadingWeights(weights);
  std::vector<std::u16string> runs;
  long totalChars = 0;
  for (const char* name : measure::kCatalogues)
    for (const std::string& text : measure::ReadMoTranslations(catalogues + "/" + name + ".mo"))
      for (const std::u16string& run : measure::ChineseRuns(measure::U16(text))) {
        runs.push_back(run);
        totalChars += long(run.size());
      }

  char rootTemplate[] = "/tmp/teka-measure.XXXXXX";
  if (mkdtemp(rootTemplate) == nullptr) throw std::runtime_error("cannot make a device folder");
  std::string root = rootTemplate;
  SetDeviceRoot(root);
  CTextConverter converter;
  converter.Create();
  converter.SetCodePage(936);
  ActiveConverter = &converter;
  measure::AttachCandidateBar();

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
  std::printf("text: %zu runs, %ld Chinese characters, from %zu catalogues; %d words per abbreviated code\n", runs.size(), totalChars,
              sizeof measure::kCatalogues / sizeof measure::kCatalogues[0], perCode);
  std::printf("%-27s %6s %10s %8s %10s %8s %8s %9s\n", "layout", "KSPC", "1st cand.", "paging", "in pieces", "words", "entries", "largest");
  // The words of the split, with the full spelling of each text's most
  // frequent entry: the same for every variant.
  measure::WordMap words;
  for (const Variant& v : variants) {
    dict::BuildOptions options;
    options.layout = v.layout;
    options.abbreviations = v.abbreviations;
    options.abbreviationsPerCode = perCode;
    options.keepListing = words.empty();
    dict::BuildResult built = dict::BuildDictionary(src, options);
    if (words.empty()) {
      std::map<std::u16string, double> best;
      for (const dict::ListedEntry& e : built.listing) {
        std::string utf8;
        if (e.abbreviation || !dict::GbkToUtf8(e.gbk, &utf8)) continue;
        std::u16string text = measure::U16(utf8);
        auto b = best.find(text);
        if (b != best.end() && b->second >= e.freq) continue;
        best[text] = e.freq;
        measure::WordInfo info{e.code, e.code.substr(0, 1)};
        auto sy = syllables.find(e.gbk);
        if (text.size() > 1 && sy != syllables.end()) {
          info.initials.clear();
          for (const std::string& s : sy->second) info.initials += s[0];
        }
        words[text] = info;
      }
    }
    CodeTable.Close();
    if (!InstallDictionary(root, built)) return 1;
    LoadEngineModule();
    OpenCodeTableFiles(u"\\Windows\\Total_MB.txt");
    // The word-by-word typist takes each word as its own code's candidate.
    SetPartialSelect(0);
    measure::Tally t;
    measure::Measure m(words, v.abbreviations);
    for (const std::u16string& run : runs) m.TypeRun(run, &t);
    measure::PartialTally partial[2];
    bool withPartial = v.layout == dict::Layout::kFrequencyTrie;
    if (withPartial) {
      SetPartialSelect(1);
      for (int watching = 0; watching < 2; ++watching) {
        measure::PartialTypist p(words, watching != 0);
        for (const std::u16string& run : runs) p.TypeRun(run, &partial[watching]);
      }
      SetPartialSelect(0);
    }
    UnloadEngineModule();
    auto pct = [&t](long n) { return t.words ? 100.0 * double(n) / double(t.words) : 0.0; };
    std::printf("%-27s %6.3f %9.1f%% %7.1f%% %9.1f%% %8ld %8zu %9zu\n", v.name, t.chars ? double(t.keys) / double(t.chars) : 0.0,
                pct(t.firstCandidate), pct(t.paged), pct(t.split), t.words, built.entries, built.largestBlockBytes);
    if (t.untypeable > 0) std::printf("  %ld characters could not be typed at all\n", t.untypeable);
    for (int watching = 0; withPartial && watching < 2; ++watching) {
      const measure::Tally& k = partial[watching].keys;
      std::printf("%-27s %6.3f   (%ld spellings, %ld words taken, %ld finished word by word)\n",
                  watching ? "  whole runs, as they come" : "  whole runs, then taken",
                  k.chars ? double(k.keys) / double(k.chars) : 0.0, k.words, partial[watching].selections,
                  partial[watching].fallbacks);
    }
  }
  CodeTable.Close();
  ActiveConverter = nullptr;
  converter.Destroy();
  std::system(("rm -rf -- '" + root + "'").c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sources, weights = kDefaultWeights, catalogues = kDefaultCatalogues;
  int perCode = dict::BuildOptions().abbreviationsPerCode;
  bool ok = argc % 2 == 1;
  for (int i = 1; ok && i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--sources") sources = argv[i + 1];
    else if (a == "--weights") weights = argv[i + 1];
    else if (a == "--catalogues") catalogues = argv[i + 1];
    else if (a == "--abbreviations-per-code") perCode = std::atoi(argv[i + 1]);
    else ok = false;
  }
  if (!ok || sources.empty() || perCode < 1) {
    std::cerr << "usage: measure --sources DIR [--weights FILE] [--catalogues DIR] [--abbreviations-per-code N]\n";
    return 2;
  }
  try {
    return Run(sources, weights, catalogues, perCode);
  } catch (const std::exception& e) {
    std::cerr << "measure: " << e.what() << "\n";
    return 1;
  }
}
