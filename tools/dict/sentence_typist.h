// The measure's sentence typist: it types each run of 4 to 12 Chinese
// characters as one unbroken spelling (the full pinyin of its words) and
// looks at what the engine makes of it: the first candidate, the text the
// blank gives when pressed until the spelling is used up, and the keys it
// takes to commit the run whole.
#pragma once

#include <string>

#include "tools/dict/measure_support.h"

namespace measure {

struct SentenceTally {
  long runs = 0;            // runs typed
  long skipped = 0;         // runs of the right length with a character of no word
  long chars = 0;           // characters of the runs typed
  long firstExact = 0;      // the first candidate was the run
  long blanksExact = 0;     // blanks until the spelling was used up gave the run
  long blanksChars = 0;     // characters in place in what the blanks gave
  long searchExact = 0;     // the sentence search on the whole spelling gave the run
  long searchChars = 0;     // characters in place in what it gave
  long keys = 0;            // keys to commit the runs whole
  long longest = 0;         // letters of the longest spelling
};

const size_t kShortestRun = 4;
const size_t kLongestRun = 12;

// Types through the engine, which must have a table open and a converter
// and candidate bar attached.
class SentenceTypist {
 public:
  explicit SentenceTypist(const WordMap& words) : words_(words), plain_(words, false) {}
  // Runs shorter or longer than the bounds are passed over.
  void TypeRun(const std::u16string& run, SentenceTally* t);

 private:
  bool Spell(const std::u16string& run, std::string* spelling) const;
  // Takes the rest of the run off the line; returns the characters committed.
  size_t Take(const std::u16string& text, SentenceTally* t);

  const WordMap& words_;
  Measure plain_;
};

}  // namespace measure
