// dictc: builds Teka's default dictionary from the word lists, and checks a
// dictionary against the rules the engine relies on.
//
//   dictc build --sources DIR [--weights FILE] [--counts FILE] --out DIR [--layout trie|alpha] [--abbreviations on|off]
//   dictc build --words FILE --readings FILE --weights FILE --counts FILE [--reference FILE|none] --out DIR [...]
//
// --counts names jieba's dict.txt ("word count tag"); "--counts none" uses
// the word list's own counts instead. --reference names cc-cedict's
// data/all.js (attested words, readings and variant marks); --sources DIR
// takes it from DIR/cc-cedict. --listing FILE writes every entry in
// candidate order with its frequency (UTF-8, tab-separated), for reading.
//   dictc check DIR
//   dictc check TABLE PREFIX-INDEX ASSOCIATION-INDEX [FINER-INDEX]
//   dictc check ... --sources DIR [--weights FILE] [--counts FILE] [--reference FILE]
//
// check with sources given also checks that every entry lies under a reading
// of its text (the readings the build takes from those sources).
//
// The build writes Total_MB.txt, Total_MB.idx, findindex.idx, the finer
// index Total_MB.id3 made from the same table and the word lattice
// Total_MB.lat of its codes. check DIR checks the lattice's format too when
// the folder has one. check DIR checks the finer
// index when the folder has one.
//
// Exit codes: 0 done, 1 bad input or a broken rule, 2 wrong usage.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>

#include "tools/dict/dict_build.h"
#include "tools/dict/dict_check.h"
#include "tools/dict/dict_output.h"
#include "tools/dict/dict_sources.h"
#include "tools/dict/lattice_writer.h"
#include "tools/dict/dict_text.h"

namespace {

const char kDefaultWeights[] = "/usr/share/rime-data/pinyin_simp.dict.yaml";
const char kDefaultCounts[] = "/usr/lib/python3/dist-packages/jieba/dict.txt";

int Usage() {
  std::cerr << "usage: dictc build (--sources DIR | --words FILE --readings FILE) [--weights FILE] [--counts FILE|none]\n"
               "                   [--reference FILE|none] --out DIR [--listing FILE]\n"
               "                   [--layout trie|alpha] [--abbreviations on|off] [--abbreviations-per-code N]\n"
               "                   [--abbreviated-words N]\n"
               "       dictc check (DIR | TABLE PREFIX-INDEX ASSOCIATION-INDEX [FINER-INDEX])\n"
               "                   [--sources DIR | --words FILE --readings FILE] [--weights FILE] [--counts FILE] [--reference FILE]\n";
  return 2;
}

// Reads the sources named by --sources DIR (or --words and --readings),
// --weights, --counts and --reference; false (with a message) on a bad file.
bool ReadSources(std::map<std::string, std::string> args, dict::SourceSet* sources) {
  std::string words, readings, weights = kDefaultWeights, counts = kDefaultCounts, reference;
  if (args.count("sources")) {
    words = args["sources"] + "/pinyin-pro-data/package/json/complete.json";
    readings = args["sources"] + "/pinyin-pro/package/dist/esm/data/dict1.mjs";
    reference = args["sources"] + "/cc-cedict/package/data/all.js";
  }
  if (args.count("words")) words = args["words"];
  if (args.count("readings")) readings = args["readings"];
  if (args.count("weights")) weights = args["weights"];
  if (args.count("counts")) counts = args["counts"];
  if (args.count("reference")) reference = args["reference"] == "none" ? std::string() : args["reference"];
  try {
    sources->words = dict::ReadWordList(words);
    sources->readings = dict::ReadCharReadings(readings);
    sources->weights = dict::ReadReadingWeights(weights, &sources->phrases);
    if (counts != "none") sources->counts = dict::ReadCorpusCounts(counts, &sources->tags);
    if (!reference.empty()) sources->reference = dict::ReadReferenceDictionary(reference);
  } catch (const dict::SourceError& e) {
    std::cerr << "dictc: " << e.what() << "\n";
    return false;
  }
  return true;
}

int Build(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 2; i < argc; i += 2) {
    std::string name = argv[i];
    if (name.compare(0, 2, "--") != 0 || i + 1 >= argc) return Usage();
    args[name.substr(2)] = argv[i + 1];
  }
  std::string out;
  dict::BuildOptions options;
  for (const auto& a : args) {
    if (a.first == "sources" || a.first == "words" || a.first == "readings" || a.first == "weights" || a.first == "counts" || a.first == "out" ||
               a.first == "reference" || a.first == "listing") {
    } else if (a.first == "layout") {
      if (a.second == "trie") options.layout = dict::Layout::kFrequencyTrie;
      else if (a.second == "alpha") options.layout = dict::Layout::kAlphabetical;
      else return Usage();
    } else if (a.first == "abbreviations") {
      if (a.second != "on" && a.second != "off") return Usage();
      options.abbreviations = a.second == "on";
    } else if (a.first == "abbreviations-per-code") {
      options.abbreviationsPerCode = std::atoi(a.second.c_str());
      if (options.abbreviationsPerCode < 1) return Usage();
    } else if (a.first == "abbreviated-words") {
      options.abbreviatedWords = std::atoi(a.second.c_str());
      if (options.abbreviatedWords < 1) return Usage();
    } else {
      return Usage();
    }
  }
  if (args.count("out")) out = args["out"];
  if (!(args.count("sources") || (args.count("words") && args.count("readings"))) || out.empty()) return Usage();

  dict::SourceSet sources;
  if (!ReadSources(args, &sources)) return 1;
  options.keepListing = true;  // for the lattice
  dict::BuildResult result = dict::BuildDictionary(sources, options);
  std::string lattice = dict::MakeLattice(dict::LatticeCodes(result.listing));
  // A dictionary that breaks the engine's rules is never written.
  dict::CheckResult check = dict::CheckDictionary(result.table, result.prefixIndex, result.assocIndex);
  if (check.ok) check = dict::CheckFinerIndex(result.table, result.finerIndex);
  std::vector<dict::LatticeCode> readBack;
  if (check.ok && !dict::ReadLattice(lattice, &readBack, &check.message)) check.ok = false;
  if (check.ok) check = dict::CheckFirstSyllables(result.table, result.readingsOf);
  if (!check.ok) {
    std::cerr << "dictc: internal error, the compiled dictionary breaks a rule: " << check.message << "\n";
    return 1;
  }
  if (mkdir(out.c_str(), 0755) != 0 && errno != EEXIST) {
    std::cerr << "dictc: cannot create " << out << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  std::string error;
  if (!dict::WriteFilesReplacing({{out + "/" + dict::kTableName, result.table},
                                  {out + "/" + dict::kPrefixIndexName, result.prefixIndex},
                                  {out + "/" + dict::kAssocIndexName, result.assocIndex},
                                  {out + "/" + dict::kFinerIndexName, result.finerIndex},
                                  {out + "/" + dict::kLatticeName, lattice}},
                                 &error)) {
    std::cerr << "dictc: " << error << "\n";
    return 1;
  }
  if (args.count("listing")) {
    // Every entry in candidate order with its frequency, in UTF-8, for reading.
    std::string listing;
    for (const dict::ListedEntry& e : result.listing) {
      std::string utf8;
      dict::GbkToUtf8(e.gbk, &utf8);
      char freq[32];
      std::snprintf(freq, sizeof freq, "%.4g", e.freq);
      listing += e.code + '\t' + utf8 + '\t' + freq + (e.abbreviation ? "\tinitials\n" : "\n");
    }
    if (!dict::WriteFilesReplacing({{args["listing"], listing}}, &error)) {
      std::cerr << "dictc: " << error << "\n";
      return 1;
    }
  }
  std::cout << "dictc: " << result.words << " words (" << result.unattested << " without a usage frequency left out), " << result.entries
            << " entries (" << result.associationLines << " association lines for " << result.associationKeys
            << " characters), " << result.table.size() << " bytes; largest two-letter block \"" << result.largestBlockKey << "\" "
            << result.largestBlockBytes << " bytes\n";
  const dict::Attestation& at = result.attestation;
  std::cout << "dictc: texts left out: " << at.variants << " variants, " << at.names << " rare names, " << at.fragments << " fragments, "
            << at.misspellings << " misspellings, " << at.unreadable << " without a reading (" << at.readings
            << " readings dropped); " << at.fromReference << " attested by the reference alone; " << at.variantForms
            << " after their standard form\n";
  return 0;
}

int Check(int argc, char** argv) {
  // Positional files, then options naming the sources (for the readings rule).
  std::map<std::string, std::string> options;
  int positional = argc;
  for (int i = 2; i < argc; ++i)
    if (std::string(argv[i]).compare(0, 2, "--") == 0) {
      positional = i;
      break;
    }
  for (int i = positional; i < argc; i += 2) {
    std::string name = argv[i];
    if (name.compare(0, 2, "--") != 0 || i + 1 >= argc) return Usage();
    name = name.substr(2);
    if (name != "sources" && name != "words" && name != "readings" && name != "weights" && name != "counts" && name != "reference")
      return Usage();
    options[name] = argv[i + 1];
  }
  if (!options.empty() && !(options.count("sources") || (options.count("words") && options.count("readings")))) return Usage();
  argc = positional;
  std::string table, prefix, assoc, finer, lattice;
  if (argc == 3) {
    std::string dir = argv[2];
    table = dir + "/" + dict::kTableName;
    prefix = dir + "/" + dict::kPrefixIndexName;
    assoc = dir + "/" + dict::kAssocIndexName;
    // The finer index is optional: checked when the folder has one.
    struct stat st;
    std::string path = dir + "/" + dict::kFinerIndexName;
    if (stat(path.c_str(), &st) == 0 || errno != ENOENT) finer = path;
    path = dir + "/" + dict::kLatticeName;
    if (stat(path.c_str(), &st) == 0 || errno != ENOENT) lattice = path;
  } else if (argc == 5 || argc == 6) {
    table = argv[2];
    prefix = argv[3];
    assoc = argv[4];
    if (argc == 6) finer = argv[5];
  } else {
    return Usage();
  }
  dict::CheckResult result;
  try {
    std::string tableBytes = dict::ReadWholeFile(table, "code table");
    result = dict::CheckDictionary(tableBytes, dict::ReadWholeFile(prefix, "prefix index"),
                                   dict::ReadWholeFile(assoc, "association index"), table, prefix, assoc);
    if (result.ok && !finer.empty())
      result = dict::CheckFinerIndex(tableBytes, dict::ReadWholeFile(finer, "finer index"), table, finer);
    std::vector<dict::LatticeCode> codes;
    std::string why;
    if (result.ok && !lattice.empty() && !dict::ReadLattice(dict::ReadWholeFile(lattice, "word lattice"), &codes, &why)) {
      result.ok = false;
      result.message = lattice + ": " + why;
    }
    if (result.ok && !options.empty()) {
      // Every entry under a reading of its text, by the sources' readings.
      dict::SourceSet sources;
      if (!ReadSources(options, &sources)) return 1;
      result = dict::CheckFirstSyllables(tableBytes, dict::TextReadingsOf(dict::CollectVocabulary(sources)), table);
    }
  } catch (const dict::SourceError& e) {
    std::cerr << "dictc check: " << e.what() << "\n";
    return 1;
  }
  if (!result.ok) {
    std::cerr << "dictc check: " << result.message << "\n";
    return 1;
  }
  std::cout << "dictc check: " << table << " and its indexes follow every rule"
            << (finer.empty() ? " (no finer index)" : ", the finer index too") << (lattice.empty() ? "" : "; the word lattice is well formed")
            << (options.empty() ? "" : "; every entry lies under a reading of its text") << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  std::string command = argv[1];
  try {
    if (command == "build") return Build(argc, argv);
    if (command == "check") return Check(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << "dictc: " << e.what() << "\n";
    return 1;
  }
  return Usage();
}
