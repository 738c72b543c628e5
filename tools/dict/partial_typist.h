// The measure's second typist: it types each run of Chinese text as one
// spelling, without a break between its words (up to the composition's 15
// letters at a time), and takes the words with partial selection as they
// appear on the candidate line.
#pragma once

#include <string>
#include <vector>

#include "tools/dict/measure_support.h"

namespace measure {

// What the partial-selection typist counted, besides the keys and characters.
struct PartialTally {
  Tally keys;              // keys and chars count everything; words counts the spellings typed
  long selections = 0;     // words taken from the line
  long fallbacks = 0;      // spellings left unfinished and typed word by word instead
};

// Types through the engine, which must have a table open, a converter and a
// candidate bar attached, and "PartialSelect" on. Text that a spelling
// cannot give is typed word by word by the plain typist.
class PartialTypist {
 public:
  // watching: the typist looks at the line after every letter and takes a
  // word as soon as it is there; otherwise it types the whole spelling first.
  PartialTypist(const WordMap& words, bool watching) : words_(words), watching_(watching), plain_(words, false) {}
  void TypeRun(const std::u16string& run, PartialTally* t);

 private:
  size_t LongestWord(const std::u16string& s, size_t from) const;
  // Types the spelling of words, taking each word as soon as a candidate on
  // the line ends on a word boundary; returns the characters committed.
  size_t TypeWatching(const std::vector<std::u16string>& words, PartialTally* t);
  // Takes the words of the typed spelling off the line; returns how many
  // characters of text were committed.
  size_t Take(const std::u16string& text, PartialTally* t);

  const WordMap& words_;
  bool watching_;
  Measure plain_;
};

}  // namespace measure
