// The entry phase: the vocabulary's words and characters as (code, text)
// entries, one per pair, with the codes the table can hold.
#include <algorithm>

#include "tools/dict/dict_build.h"
#include "tools/dict/dict_text.h"

namespace dict {
namespace {

// Longest code kept; Add drops a longer one without a message.
const size_t kMaxCodeLetters = 15;

bool IsCode(const std::string& code) {
  return !code.empty() && code.size() <= kMaxCodeLetters && code.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

// Spellings of a syllable sequence: as given, and with lve/nve as lue/nue.
std::vector<std::string> Spellings(const std::vector<std::string>& syllables) {
  // All lve and nve syllables change together, so a word has at most two spellings: {"lve", "duo"}
  // gives "lveduo" and "lueduo".
  std::string plain, alternative;
  bool differs = false;
  for (const std::string& s : syllables) {
    std::string canon = CanonicalSyllable(s);
    plain += canon;
    if (canon == "lve" || canon == "nve") {
      alternative += canon[0] + std::string("ue");
      differs = true;
    } else {
      alternative += canon;
    }
  }
  std::vector<std::string> out{plain};
  if (differs) out.push_back(alternative);
  return out;
}

}  // namespace

// Keeps one entry per pair of code and text and merges repeats into it; index_ holds each pair's
// position in entries_.
void EntryCollector::Add(const std::string& code, const std::string& gbk, double freq, double tie, bool abbreviation, bool exactInitials,
                         double typed) {
  if (!IsCode(code)) return;
  // A negative typed means that no separate value was given, so freq stands in.
  if (typed < 0) typed = freq;
  // The code is only a to z here, so the zero byte ends it unambiguously and two different pairs
  // cannot share a key.
  std::string key = code + '\0' + gbk;
  auto it = index_.find(key);
  if (it == index_.end()) {
    index_.emplace(key, entries_.size());
    entries_.push_back(Entry{code, gbk, freq, tie, abbreviation, exactInitials});
    entries_.back().typed = typed;
    return;
  }
  Entry& e = entries_[it->second];
  if (e.abbreviation && !abbreviation) {
    // A spelling outranks the same text as an abbreviation of the code.
    e = Entry{code, gbk, freq, tie, false};
    e.typed = typed;
    return;
  }
  // The mirror case: an abbreviation leaves a stored spelling untouched, so it does not matter
  // which of the two arrives first.
  if (abbreviation && !e.abbreviation) return;
  // The three values move together from the stronger record; on equal freq the first one stays.
  if (freq > e.freq) {
    e.freq = freq;
    e.tie = tie;
    e.typed = typed;
  }
  e.exactInitials = e.exactInitials || exactInitials;
}

void EntryCollector::AddWords(const Vocabulary& vocabulary) {
  for (const VocabularyWord& w : vocabulary.words)
    for (const std::string& code : Spellings(w.syllables)) {
      Add(code, w.gbk, w.freq, 0, false, false, w.typed);
      Entry& e = entries_[index_[code + '\0' + w.gbk]];
      e.fromReference = w.fromReference;
      e.lesserName = w.lesserName;
    }
}

void EntryCollector::AddCharacters(const Vocabulary& vocabulary, bool abbreviations) {
  for (const CharacterReading& c : vocabulary.characters) {
    for (const std::string& code : Spellings({c.reading})) Add(code, c.gbk, c.freq, c.weight, false, false, c.typed);
    // The first letter alone, so "zhang" gives "z"; readings of one character that share the
    // letter merge in Add.
    if (abbreviations) Add(c.reading.substr(0, 1), c.gbk, c.freq, c.weight, true, false, c.typed);
  }
}

void EntryCollector::AddInitials(const Vocabulary& vocabulary, int mostFrequent) {
  // The frequency of the mostFrequent-th word (each text counted once).
  std::unordered_map<std::string, double> best;
  for (const VocabularyWord& w : vocabulary.words) {
    double& b = best[w.gbk];
    b = std::max(b, w.freq);
  }
  std::vector<double> freqs;
  freqs.reserve(best.size());
  for (const auto& b : best) freqs.push_back(b.second);
  if (mostFrequent <= 0 || freqs.empty()) return;
  double threshold = 0;
  // When there are no more texts than mostFrequent, the threshold stays 0 and frequency excludes
  // nothing.
  if (size_t(mostFrequent) < freqs.size()) {
    // Descending order puts the wanted value at mostFrequent - 1: for 9, 7, 5, 2 and mostFrequent
    // 2 the threshold is 7. Words equal to it pass too.
    std::nth_element(freqs.begin(), freqs.begin() + (mostFrequent - 1), freqs.end(), [](double a, double b) { return a > b; });
    threshold = freqs[size_t(mostFrequent - 1)];
  }
  for (const VocabularyWord& w : vocabulary.words) {
    if (w.syllables.size() < 2 || w.freq < threshold) continue;
    std::string initials, full;
    bool exact = true;
    for (const std::string& s : w.syllables) {
      initials += s[0];
      full += s;
      // One zh, ch or sh makes the initials inexact: {"zhong", "guo"} gives "zg" with exact false.
      exact = exact && !(s.size() > 1 && s[1] == 'h' && (s[0] == 'z' || s[0] == 'c' || s[0] == 's'));
    }
    // If each syllable is a single letter, the initials are already the full spelling.
    if (initials != full) Add(initials, w.gbk, w.freq, 0, true, exact, w.typed);
  }
}

}  // namespace dict
