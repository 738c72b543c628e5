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

}  // namespace

std::vector<Entry> OrderEntries(std::vector<Entry> entries, int perCode) {
  std::sort(entries.begin(), entries.end(), EntryBefore);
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
  // Each text once, at its highest frequency.
  std::map<std::string, const VocabularyWord*> texts;
  for (const VocabularyWord& w : vocabulary.words) {
    const VocabularyWord*& t = texts[w.gbk];
    if (t == nullptr || w.freq > t->freq) t = &w;
  }
  std::map<std::string, std::vector<const VocabularyWord*>> byFirst;
  for (const auto& t : texts) byFirst[t.first.substr(0, 2)].push_back(t.second);
  std::set<std::string> codes;
  for (const Entry& e : entries) codes.insert(e.code);
  AssociationTable table;
  for (auto& bf : byFirst) {
    const std::string& key = bf.first;
    if (key.size() != 2 || static_cast<unsigned char>(key[0]) < 0x81) continue;
    std::vector<const VocabularyWord*>& list = bf.second;
    std::stable_sort(list.begin(), list.end(), [](const VocabularyWord* a, const VocabularyWord* b) {
      if (a->freq != b->freq) return a->freq > b->freq;
      return a->gbk < b->gbk;
    });
    std::string seen;
    AssociationBlock block{key, {}};
    for (const VocabularyWord* w : list) {
      if (int(block.phrases.size()) == kAssocOccurrences) break;
      std::string rest = w->gbk.substr(2);
      if (rest.empty() || rest.size() > std::min(kAssocTextBytes, kAssocRestBytes) || SeenBefore(seen, rest) ||
          seen.size() + rest.size() > kAssocSeenBytes)
        continue;
      seen += rest;
      block.phrases.push_back(w->gbk);
    }
    if (block.phrases.empty()) continue;
    auto mr = vocabulary.mainReading.find(key);
    std::string code = CanonicalSyllable(mr != vocabulary.mainReading.end() ? mr->second : list.front()->syllables.front());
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
  if (options.keepListing)
    for (const Entry& e : entries) result.listing.push_back(ListedEntry{e.code, e.gbk, e.freq, e.abbreviation});
  TableWriter(entries, associations, options.layout, &result).Write();
  result.finerIndex = MakeFinerIndex(result.table);
  for (const auto& t : associations) result.associationKeys += t.second.size();
  return result;
}

}  // namespace dict
