// The dictionary compiler proper: from the word lists to the bytes of the
// code table, its prefix index and the association index.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tools/dict/dict_sources.h"

namespace dict {

enum class Layout {
  kAlphabetical,   // codes in letter order
  kFrequencyTrie,  // depth-first walk, sibling branches by their best entry
};

struct BuildOptions {
  Layout layout = Layout::kFrequencyTrie;
  // Entries whose code is the initials of the syllables (zg 中国), and
  // one-letter codes for the commonest characters of each initial.
  bool abbreviations = true;
  // How many words an abbreviated code keeps (most frequent first).
  int abbreviationsPerCode = 22;
  // Keep the table's entries in BuildResult::listing (for the measure).
  bool keepListing = false;
};

// One table entry as compiled (association lines excluded).
struct ListedEntry {
  std::string code;
  std::string gbk;
  double freq;
  bool abbreviation;
};

struct SourceSet {
  std::vector<SourceWord> words;
  std::map<std::string, std::vector<std::string>> readings;
  std::map<std::string, std::map<std::string, double>> weights;
};

struct BuildResult {
  std::string table;        // Total_MB.txt
  std::string prefixIndex;  // Total_MB.idx
  std::string assocIndex;   // findindex.idx
  size_t entries = 0;       // lines of the table, association lines included
  size_t associationLines = 0;
  size_t associationKeys = 0;
  size_t largestBlockBytes = 0;  // largest two-letter block
  std::string largestBlockKey;
  std::vector<ListedEntry> listing;  // with BuildOptions::keepListing
};

BuildResult BuildDictionary(const SourceSet& sources, const BuildOptions& options);

// Names of the three files in an output folder.
extern const char kTableName[];
extern const char kPrefixIndexName[];
extern const char kAssocIndexName[];

}  // namespace dict
