/*
 * Measures one run at a time in three passes over the same full-pinyin spelling: the sentence
 * search called directly, the spelling typed and finished with blanks, and the spelling typed
 * again and taken off the candidate line. The two typed passes share the global engine, so its
 * code must be empty before each. Keys are counted in the last pass only.
 */
#include "tools/dict/sentence_typist.h"

#include <algorithm>

#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/sentence.h"

namespace measure {

namespace {

const size_t kLongestWord = 15;
// Bounds the loop of blanks, so that a code they never use up cannot hang the measure.
const int kMostBlanks = 64;

std::u16string Candidate(int index) {
  char16_t buffer[kCandidateUnits];
  if (index >= CandidateList.Count() || !CandidateList.GetText(index, buffer)) return std::u16string();
  return buffer;
}

// Compares position by position without realigning: ABD against ABCD scores 2, since the D has
// moved.
long InPlace(const std::u16string& got, const std::u16string& want) {
  long n = 0;
  for (size_t i = 0; i < got.size() && i < want.size(); ++i) n += got[i] == want[i];
  return n;
}

}  // namespace

// Keeps the longest word at each position and never backtracks; on false, spelling still holds the
// letters of the words before the gap.
bool SentenceTypist::Spell(const std::u16string& run, std::string* spelling) const {
  spelling->clear();
  for (size_t at = 0; at < run.size();) {
    size_t len = std::min(run.size() - at, kLongestWord);
    while (len > 0 && words_.count(run.substr(at, len)) == 0) --len;
    if (len == 0) return false;
    *spelling += words_.at(run.substr(at, len)).code;
    at += len;
  }
  return true;
}

size_t SentenceTypist::Take(const std::u16string& text, SentenceTally* t) { return TakeShown(text, &t->keys, nullptr); }

void SentenceTypist::TypeRun(const std::u16string& run, SentenceTally* t) {
  if (run.size() < kShortestRun || run.size() > kLongestRun) return;
  std::string spelling;
  if (!Spell(run, &spelling)) {
    ++t->skipped;
    return;
  }
  ++t->runs;
  t->chars += long(run.size());
  t->longest = std::max(t->longest, long(spelling.size()));

  // The search alone, on the whole spelling.
  char gbk[kSentenceGbkBytes + 1];
  int words = 0;
  char16_t sentence[kCandidateUnits] = {0};
  if (FindSentence(spelling.c_str(), gbk, &words) && ConvertCandidate(gbk, sentence)) {
    t->searchExact += run == sentence;
    t->searchChars += InPlace(sentence, run);
  }

  // Typed unbroken, then the blank until the spelling is used up.
  if (Engine.codeBuffer[0] != 0) Press(kKeyEscape);
  for (char c : spelling) Press(c);
  t->firstExact += Candidate(0) == run;
  std::u16string blanks;
  for (int i = 0; i < kMostBlanks && Engine.codeBuffer[0] != 0; ++i) blanks += Press(' ');
  if (Engine.codeBuffer[0] != 0) Press(kKeyEscape);
  t->blanksExact += blanks == run;
  t->blanksChars += InPlace(blanks, run);

  // Typed unbroken and committed whole: the words taken off the line, and
  // what the line does not give typed word by word.
  for (char c : spelling) {
    Press(c);
    ++t->keys;
  }
  size_t done = Take(run, t);
  if (Engine.codeBuffer[0] != 0) {
    Press(kKeyEscape);
    ++t->keys;
  }
  // The remainder gets its own tally because only its keys carry over; its characters are already
  // in chars.
  if (done < run.size()) {
    Tally rest;
    plain_.TypeRun(run.substr(done), &rest);
    t->keys += rest.keys;
  }
}

}  // namespace measure
