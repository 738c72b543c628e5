// The word lattice written beside the code table (same name, ".lat"; the
// format is ime/engine/lattice_format.h): every code of the table with its
// few cheapest words, for the engine's sentence search.
#pragma once

#include <string>
#include <vector>

#include "tools/dict/dict_build.h"

namespace dict {

extern const char kLatticeName[];  // "Total_MB.lat"

// One word of the lattice as written: its cost and its GBK text.
struct LatticeWord {
  int cost;
  std::string gbk;
};

struct LatticeCode {
  std::string code;
  std::vector<LatticeWord> words;  // cheapest first
  bool initials = false;           // some word has the code as its initials (not read back)
};

// The codes and words of a listing (BuildOptions::keepListing): each code of
// 1 to 63 letters a-z with its three cheapest words and, when those are
// single characters, its cheapest longer word, in ascending code order. Codes and words that do not fit the format
// are left out.
std::vector<LatticeCode> LatticeCodes(const std::vector<ListedEntry>& listing);

// The bytes of the lattice file of those codes.
std::string MakeLattice(const std::vector<LatticeCode>& codes);

// Reads a lattice file back, checking every rule of the format; false with
// *error naming the first broken rule.
bool ReadLattice(const std::string& bytes, std::vector<LatticeCode>* codes, std::string* error);

}  // namespace dict
