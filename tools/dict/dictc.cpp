// dictc: builds Teka's default dictionary from the word lists, and checks a
// dictionary against the rules the engine relies on.
//
//   dictc build --sources DIR [--weights FILE] [--counts FILE] --out DIR [--layout trie|alpha] [--abbreviations on|off]
//   dictc build --words FILE --readings FILE --weights FILE --counts FILE --out DIR [...]
//
// --counts names jieba's dict.txt ("word count tag"); "--counts none" uses
// the word list's own counts instead.
//   dictc check DIR
//   dictc check TABLE PREFIX-INDEX ASSOCIATION-INDEX [FINER-INDEX]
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

namespace {

const char kDefaultWeights[] = "/usr/share/rime-data/pinyin_simp.dict.yaml";
const char kDefaultCounts[] = "/usr/lib/python3/dist-packages/jieba/dict.txt";

int Usage() {
  std::cerr << "usage: dictc build (--sources DIR | --words FILE --readings FILE) [--weights FILE] [--counts FILE|none] --out DIR\n"
               "                   [--layout trie|alpha] [--abbreviations on|off] [--abbreviations-per-code N]\n"
               "                   [--abbreviated-words N]\n"
               "       dictc check DIR | dictc check TABLE PREFIX-INDEX ASSOCIATION-INDEX [FINER-INDEX]\n";
  return 2;
}

int Build(int argc, char** argv) {
  std::map<std::string, std::string> args;
  for (int i = 2; i < argc; i += 2) {
    std::string name = argv[i];
    if (name.compare(0, 2, "--") != 0 || i + 1 >= argc) return Usage();
    args[name.substr(2)] = argv[i + 1];
  }
  std::string words, readings, weights = kDefaultWeights, counts = kDefaultCounts, out;
  dict::BuildOptions options;
  for (const auto& a : args) {
    if (a.first == "sources") {
      words = a.second + "/pinyin-pro-data/package/json/complete.json";
      readings = a.second + "/pinyin-pro/package/dist/esm/data/dict1.mjs";
    } else if (a.first == "words" || a.first == "readings" || a.first == "weights" || a.first == "counts" || a.first == "out") {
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
  if (args.count("words")) words = args["words"];
  if (args.count("readings")) readings = args["readings"];
  if (args.count("weights")) weights = args["weights"];
  if (args.count("counts")) counts = args["counts"];
  if (args.count("out")) out = args["out"];
  if (words.empty() || readings.empty() || out.empty()) return Usage();

  dict::SourceSet sources;
  try {
    sources.words = dict::ReadWordList(words);
    sources.readings = dict::ReadCharReadings(readings);
    sources.weights = dict::ReadReadingWeights(weights, &sources.phrases);
    if (counts != "none") sources.counts = dict::ReadCorpusCounts(counts);
  } catch (const dict::SourceError& e) {
    std::cerr << "dictc: " << e.what() << "\n";
    return 1;
  }
  options.keepListing = true;  // for the lattice
  dict::BuildResult result = dict::BuildDictionary(sources, options);
  std::string lattice = dict::MakeLattice(dict::LatticeCodes(result.listing));
  // A dictionary that breaks the engine's rules is never written.
  dict::CheckResult check = dict::CheckDictionary(result.table, result.prefixIndex, result.assocIndex);
  if (check.ok) check = dict::CheckFinerIndex(result.table, result.finerIndex);
  std::vector<dict::LatticeCode> readBack;
  if (check.ok && !dict::ReadLattice(lattice, &readBack, &check.message)) check.ok = false;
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
  std::cout << "dictc: " << result.words << " words (" << result.unattested << " without a usage frequency left out), " << result.entries
            << " entries (" << result.associationLines << " association lines for " << result.associationKeys
            << " characters), " << result.table.size() << " bytes; largest two-letter block \"" << result.largestBlockKey << "\" "
            << result.largestBlockBytes << " bytes\n";
  return 0;
}

int Check(int argc, char** argv) {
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
            << "\n";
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
