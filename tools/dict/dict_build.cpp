#include "tools/dict/dict_build.h"

#include <algorithm>
#include <set>

#include "tools/dict/dict_text.h"
#include "tools/dict/finer_index.h"

namespace dict {
namespace {

// What the engine's association step takes from a range: ten occurrences,
// continuations of at most 59 bytes, 199 bytes of texts seen.
const int kAssocOccurrences = 10;
const size_t kAssocTextBytes = 59;
const size_t kAssocSeenBytes = 199;
// Longer continuations would crowd the bar's one row (196 pixels, a label of
// three characters already takes 48): they are left to ordinary typing.
const size_t kAssocRestBytes = 6;

// The first page of an abbreviated code shows the commonest words whose
// initials are exactly its letters, up to this many, when they are at
// least this share of its first word's frequency: sb shows 随便 and 散步
// beside 设备 and 身边, where the commoner sh words alone would fill it, and
// zg keeps 这个 and 中国 first. A page holds five words of two characters.
const size_t kExactReserved = 2;
const double kExactFreqRatio = 20;
const size_t kFirstPageWords = 5;

bool EntryBefore(const Entry& a, const Entry& b) {
  if (a.code != b.code) return a.code < b.code;
  if (a.abbreviation != b.abbreviation) return !a.abbreviation;
  if (a.freq != b.freq) return a.freq > b.freq;
  if (a.tie != b.tie) return a.tie > b.tie;
  return a.gbk < b.gbk;
}

// The engine's test for a repeated continuation: the text anywhere in the
// concatenation of the texts already offered.
bool SeenBefore(const std::string& seen, const std::string& text) { return seen.find(text) != std::string::npos; }

double FreqOf(const std::map<std::string, double>& freq, const std::string& key) {
  auto it = freq.find(key);
  return it != freq.end() ? it->second : 0;
}

// Reorders one abbreviated code's words [lo, hi), most frequent first, so
// that the first page holds the commonest words of exact initials that are
// common enough (see kExactReserved).
void ReserveExactInitials(std::vector<Entry>* entries, size_t lo, size_t hi) {
  if (hi - lo <= kFirstPageWords || (*entries)[lo].code.size() < 2) return;
  double floor = (*entries)[lo].freq / kExactFreqRatio;
  std::vector<size_t> reserved;
  for (size_t i = lo; i < hi && reserved.size() < kExactReserved && (*entries)[i].freq >= floor; ++i)
    if ((*entries)[i].exactInitials) reserved.push_back(i);
  if (reserved.empty() || reserved.back() < lo + kFirstPageWords) return;
  // The first page: the reserved words and the commonest others, by frequency.
  std::vector<Entry> page, rest;
  size_t others = kFirstPageWords - reserved.size();
  for (size_t i = lo; i < hi; ++i) {
    bool isReserved = std::find(reserved.begin(), reserved.end(), i) != reserved.end();
    if (isReserved || (others > 0 && page.size() < kFirstPageWords)) {
      if (!isReserved) --others;
      page.push_back((*entries)[i]);
    } else {
      rest.push_back((*entries)[i]);
    }
  }
  std::copy(page.begin(), page.end(), entries->begin() + long(lo));
  std::copy(rest.begin(), rest.end(), entries->begin() + long(lo + page.size()));
}

}  // namespace

std::vector<Entry> OrderEntries(std::vector<Entry> entries, int perCode) {
  std::sort(entries.begin(), entries.end(), EntryBefore);
  for (size_t lo = 0; lo < entries.size();) {
    size_t hi = lo;
    while (hi < entries.size() && entries[hi].code == entries[lo].code) ++hi;
    size_t first = lo;
    while (first < hi && !entries[first].abbreviation) ++first;
    ReserveExactInitials(&entries, first, hi);
    lo = hi;
  }
  // An abbreviated code keeps only its first words; the rest would only
  // lengthen the blocks.
  std::vector<Entry> kept;
  kept.reserve(entries.size());
  int abbreviated = 0;
  std::string code;
  for (Entry& e : entries) {
    if (e.code != code) {
      code = e.code;
      abbreviated = 0;
    }
    if (e.abbreviation && ++abbreviated > perCode) continue;
    kept.push_back(std::move(e));
  }
  return kept;
}

AssociationTable CollectAssociations(const Vocabulary& vocabulary, const std::vector<Entry>& entries) {
  // Each text once, at its highest frequency, with the first syllables of
  // all its readings.
  struct Text {
    const VocabularyWord* best = nullptr;
    std::set<std::string> firstSyllables;
  };
  std::map<std::string, Text> texts;
  for (const VocabularyWord& w : vocabulary.words) {
    Text& t = texts[w.gbk];
    if (t.best == nullptr || w.freq > t.best->freq) t.best = &w;
    t.firstSyllables.insert(w.syllables.front());
  }
  std::map<std::string, std::vector<const Text*>> byFirst;
  for (const auto& t : texts) byFirst[t.first.substr(0, 2)].push_back(&t.second);
  std::set<std::string> codes;
  for (const Entry& e : entries) codes.insert(e.code);
  AssociationTable table;
  for (auto& bf : byFirst) {
    const std::string& key = bf.first;
    if (key.size() != 2 || static_cast<unsigned char>(key[0]) < 0x81) continue;
    std::vector<const Text*>& list = bf.second;
    std::stable_sort(list.begin(), list.end(), [](const Text* a, const Text* b) {
      if (a->best->freq != b->best->freq) return a->best->freq > b->best->freq;
      return a->best->gbk < b->best->gbk;
    });
    // The block lies under a spelling of the character, and the engine
    // offers its lines to that spelling too: the reading the commonest
    // phrase begins with, and only phrases read so (了解 under liao, never
    // under le).
    std::string code = list.front()->best->syllables.front();
    std::string seen;
    AssociationBlock block{key, {}};
    for (const Text* t : list) {
      if (int(block.phrases.size()) == kAssocOccurrences) break;
      if (!t->firstSyllables.count(code)) continue;
      std::string rest = t->best->gbk.substr(2);
      if (rest.empty() || rest.size() > std::min(kAssocTextBytes, kAssocRestBytes) || SeenBefore(seen, rest) ||
          seen.size() + rest.size() > kAssocSeenBytes)
        continue;
      seen += rest;
      block.phrases.push_back(t->best->gbk);
    }
    if (block.phrases.empty()) continue;
    // A block needs its code in the table (it always is: the character's own
    // entry, or the phrase's spelling); guard anyway.
    if (!codes.count(code)) continue;
    table[code].push_back(std::move(block));
  }
  // Within one code, the commonest character's block first.
  for (auto& t : table)
    std::stable_sort(t.second.begin(), t.second.end(), [&vocabulary](const AssociationBlock& a, const AssociationBlock& b) {
      double fa = FreqOf(vocabulary.charFreq, a.key), fb = FreqOf(vocabulary.charFreq, b.key);
      if (fa != fb) return fa > fb;
      return a.key < b.key;
    });
  return table;
}

std::map<std::string, std::vector<std::vector<std::string>>> TextReadingsOf(const Vocabulary& vocabulary) {
  std::map<std::string, std::vector<std::vector<std::string>>> readings;
  for (const VocabularyWord& w : vocabulary.words) {
    auto& list = readings[w.gbk];
    if (std::find(list.begin(), list.end(), w.syllables) == list.end()) list.push_back(w.syllables);
  }
  for (const auto& c : vocabulary.readingsOf)
    for (const std::string& r : c.second) readings[c.first].push_back({r});
  return readings;
}

BuildResult BuildDictionary(const SourceSet& sources, const BuildOptions& options) {
  Vocabulary vocabulary = CollectVocabulary(sources);
  EntryCollector collector;
  collector.AddWords(vocabulary);
  collector.AddCharacters(vocabulary, options.abbreviations);
  if (options.abbreviations) collector.AddInitials(vocabulary, options.abbreviatedWords);
  std::vector<Entry> entries = OrderEntries(collector.Take(), options.abbreviations ? options.abbreviationsPerCode : 0);
  AssociationTable associations = CollectAssociations(vocabulary, entries);

  BuildResult result;
  std::set<std::string> words;
  for (const VocabularyWord& w : vocabulary.words) words.insert(w.gbk);
  result.words = words.size();
  result.unattested = vocabulary.unattested;
  result.attestation = vocabulary.attestation;
  result.readingsOf = TextReadingsOf(vocabulary);
  if (options.keepListing)
    for (const Entry& e : entries) result.listing.push_back(ListedEntry{e.code, e.gbk, e.freq, e.abbreviation, e.typed});
  TableWriter(entries, associations, options.layout, &result).Write();
  result.finerIndex = MakeFinerIndex(result.table);
  for (const auto& t : associations) result.associationKeys += t.second.size();
  return result;
}

}  // namespace dict
