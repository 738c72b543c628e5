// A generated dictionary of the size of the real one, for the engine
// benchmark and the fixed typing session: pinyin codes of one to four
// syllables, GBK texts, CR LF lines sorted by code, with its prefix index and
// association index. The same seed always gives the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text_converter.h"

// One block of the prefix index: the one- or two-letter prefix and its bytes.
struct BenchBlock {
  std::string prefix;
  size_t start;
  size_t end;  // exclusive
};

struct BenchDictionary {
  std::string table;        // Total_MB.txt
  std::string prefixIndex;  // Total_MB.idx
  std::string assocIndex;   // findindex.idx
  std::string finerIndex;   // Total_MB.id3
  std::string assocLineIndex;  // findlines.idx
  size_t lines = 0;
  size_t assocLines = 0;
  std::vector<BenchBlock> blocks;  // in file order
  size_t largest = 0;              // index in blocks of the largest two-letter block
  // The syllable whose codes come last in the largest block, so that its
  // lookup searches through nearly the whole block for its first line.
  std::string lastSyllableOfLargest;

  const BenchBlock* BlockOf(const std::string& code) const;
};

// times > 1 makes a dictionary of that many times the lines (more phrases
// under the same syllables, so every block grows).
BenchDictionary GenerateBenchDictionary(int times = 1);

// Writes the files into root/Windows (creating it) and makes root the
// device root. False when a file cannot be written.
bool InstallBenchDictionary(const BenchDictionary& dict, const std::string& root);

// The engine as the SIP window runs it over the installed dictionary:
// 4ChStop and 4ChOnly on in the settings key, PartialSelect as partialSelect
// and Sentence as sentence say (off unless set, so that the figures compare
// with the engine before them), the module loaded (association
// index and frequency file), a converter, the native fake bar, the table
// opened, the code emptied and the options read.
class BenchEngine {
 public:
  bool Open();
  void Close();  // unloads the module (writing the frequency file back)

  CTextConverter converter;
  bool partialSelect = false;
  bool sentence = false;
};

// Removes a folder made by MakeTempRoot with everything in it.
void RemoveTempRoot(const std::string& root);
// A new empty folder under TMPDIR (or /tmp); empty string on failure.
std::string MakeTempRoot(const char* tag);
