// The dictionary compiler proper: from the word lists to the bytes of the
// code table, its prefix index and the association index.
//
// The build runs in phases, each a function or class of its own:
//   CollectVocabulary   the sources combined into words and characters with
//                       one frequency each (dict_vocabulary.cpp)
//   EntryCollector      gathers the (code, text) entries of the vocabulary
//                       and normalises them (dict_entries.cpp)
//   OrderEntries        sorts them into candidate order and trims the
//                       abbreviated codes
//   CollectAssociations the follow-on phrases of each character
//   TableWriter         writes the table, the prefix index and the
//                       association index (dict_writer.cpp)
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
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
  // How many of the most frequent words get their initials as a code.
  int abbreviatedWords = 30000;
  // Keep the table's entries in BuildResult::listing (for the measure).
  bool keepListing = false;
};

// One table entry as compiled (association lines excluded).
struct ListedEntry {
  std::string code;
  std::string gbk;
  double freq;
  bool abbreviation;
  double typed = 0;  // the frequency the word lattice ranks by (VocabularyWord::typed)
};

struct SourceSet {
  // Words with their readings (and the list's own counts).
  std::vector<SourceWord> words;
  // Corpus counts of words and characters; when empty, the counts of words.
  std::unordered_map<std::string, double> counts;
  // The counts' part-of-speech tags (nr, ns, ...), where known.
  std::unordered_map<std::string, std::string> tags;
  // A reference dictionary's words, readings and variant marks (may be empty).
  std::map<std::string, ReferenceWord> reference;
  // Every reading of each character, commonest first.
  std::map<std::string, std::vector<std::string>> readings;
  // Weights of each character's readings, and of phrases.
  std::map<std::string, std::map<std::string, double>> weights;
  std::map<std::string, std::vector<PhraseReading>> phrases;
};

// How many texts of two or more characters each rule of the vocabulary
// phase kept out or brought in.
struct Attestation {
  size_t unattested = 0;    // no usage frequency in any source
  size_t names = 0;         // a name or place counted by the corpus alone, and rarely
  size_t fragments = 0;     // a word and a particle, measure word or adverb, one source only
  size_t misspellings = 0;  // one source only, one character off a far commoner homophone
  size_t variants = 0;      // the reference names it only a variant or error of another text
  size_t variantForms = 0;  // put after the standard form of the same reading (帐号 after 账号)
  size_t readings = 0;      // readings dropped: a syllable its character is never read with
  size_t unreadable = 0;    // texts left without any reading
  size_t fromReference = 0; // texts that only the reference dictionary attests, kept at a modest weight
};

struct BuildResult {
  std::string table;        // Total_MB.txt
  std::string prefixIndex;  // Total_MB.idx
  std::string assocIndex;   // findindex.idx
  std::string finerIndex;   // Total_MB.id3, made from the table (tools/dict/finer_index.h)
  size_t entries = 0;       // lines of the table, association lines included
  size_t associationLines = 0;
  size_t associationKeys = 0;
  size_t largestBlockBytes = 0;  // largest two-letter block
  std::string largestBlockKey;
  size_t words = 0;       // words of two or more characters kept
  size_t unattested = 0;  // words of the lists left out for want of a usage frequency
  Attestation attestation;
  // Every text's readings (GBK text -> syllables), for CheckFirstSyllables.
  std::map<std::string, std::vector<std::vector<std::string>>> readingsOf;
  std::vector<ListedEntry> listing;  // with BuildOptions::keepListing
};

BuildResult BuildDictionary(const SourceSet& sources, const BuildOptions& options);

// ---- Phase 1: the vocabulary -------------------------------------------------

// A word of two or more characters under one of its readings.
struct VocabularyWord {
  std::string gbk;
  std::vector<std::string> syllables;  // canonical toneless
  double freq;                         // on the combined scale (per million)
  bool fromReference = false;          // attested by the reference dictionary alone, unknown to the corpus
  // The same with the typing weights counting more (kLatticeWeightShare):
  // what the word lattice ranks by.
  double typed = 0;
  bool lesserName = false;             // a name or place neither very common nor much typed
};

// A character under one of its readings.
struct CharacterReading {
  std::string gbk;      // two bytes
  std::string reading;  // canonical toneless syllable
  double freq;          // on the combined scale
  double weight;        // the reading's share of the character (orders equal frequencies)
  double typed = 0;     // as VocabularyWord::typed
};

struct Vocabulary {
  std::vector<VocabularyWord> words;
  std::vector<CharacterReading> characters;
  std::map<std::string, std::string> mainReading;  // GBK character -> its commonest reading
  std::map<std::string, double> charFreq;           // GBK character -> frequency over all its readings
  std::map<std::string, std::set<std::string>> readingsOf;  // GBK character -> every reading any source gives it
  size_t unattested = 0;
  Attestation attestation;
};

// Combines the sources: a word is kept when a list with usage frequencies
// attests it, and its frequency is the geometric mean of its shares of the
// corpus counts and of the weights, a source that lacks it counting it as
// rare. Texts that do not fit the table (over 31 UTF-16 units, not GBK) are
// left out. Every GBK character with a reading is kept.
Vocabulary CollectVocabulary(const SourceSet& sources);

// True when the sources know the UTF-8 text only as a name: the corpus tags
// it as a person's or place's name (nr, nrt, nrfg, ns), or the reference
// names a person or a place, and
// the reference has no common word of it (金城武, 布什, 莱索托; not 中国,
// which the reference has as "China", nor 微信).
bool IsNameOnly(const std::string& utf8, const SourceSet& sources);

// Every text's readings: the words' readings and every reading of each
// character (GBK text -> syllables, one per character).
std::map<std::string, std::vector<std::vector<std::string>>> TextReadingsOf(const Vocabulary& vocabulary);

// ---- Phase 2: entries --------------------------------------------------------

struct Entry {
  std::string code;
  std::string gbk;
  double freq;
  double tie;         // orders entries of equal frequency (a source weight)
  bool abbreviation;  // the code is the initials, not a spelling of the text
  // Of initials: each letter is the whole initial of its syllable (s for
  // san, not for shan).
  bool exactInitials = false;
  // A word only the reference dictionary attests and the corpus does not
  // list at all: rare by its modest frequency, but kept in place among its
  // code's first entries unless a completion far outweighs the code.
  bool fromReference = false;
  double typed = 0;  // as VocabularyWord::typed, of the entry whose frequency is kept
  // A lesser name (VocabularyWord::lesserName): never carried onto the first
  // page of a shorter code by a completion branch.
  bool lesserName = false;
};

// Gathers entries, keeping one per (code, text): the highest frequency, and
// a spelling rather than an abbreviation. Codes that are not 1 to 15 letters
// a-z are dropped; lve/nve spellings are added as lue/nue too.
class EntryCollector {
 public:
  // typed: the lattice's frequency of the text (below 0: freq).
  void Add(const std::string& code, const std::string& gbk, double freq, double tie, bool abbreviation, bool exactInitials = false,
           double typed = -1);
  // Every word under its full spelling(s).
  void AddWords(const Vocabulary& vocabulary);
  // Every character under each reading, and (with abbreviations) under the
  // reading's first letter.
  void AddCharacters(const Vocabulary& vocabulary, bool abbreviations);
  // The initials of the mostFrequent most frequent words.
  void AddInitials(const Vocabulary& vocabulary, int mostFrequent);
  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry> Take() { return std::move(entries_); }

 private:
  std::unordered_map<std::string, size_t> index_;
  std::vector<Entry> entries_;
};

// ---- Phase 3: order ----------------------------------------------------------

// Candidate order: by code; within a code the spellings first, then the
// abbreviations, each most frequent first, except that the first page of an
// abbreviated code of two or more letters shows the commonest words whose
// initials are exactly its letters (散步 under sb, among 设备 and 身边). An
// abbreviated code keeps only its perCode most frequent words.
std::vector<Entry> OrderEntries(std::vector<Entry> entries, int perCode);

// ---- Phase 4: associations ---------------------------------------------------

// The phrases offered after one character, in order.
struct AssociationBlock {
  std::string key;  // the character in GBK
  std::vector<std::string> phrases;
};
// Blocks by the code under which they are written (the character's
// commonest reading), the commonest character's block first.
typedef std::map<std::string, std::vector<AssociationBlock>> AssociationTable;

// For each character the phrases beginning with it, most frequent first, as
// many as the engine will offer (no repeats, no text inside an earlier one);
// only codes present among entries.
AssociationTable CollectAssociations(const Vocabulary& vocabulary, const std::vector<Entry>& entries);

// ---- Phase 5: writing --------------------------------------------------------

// Writes ordered entries and association blocks into result: the table in
// the layout's order, the prefix index of its one- and two-letter blocks and
// the association index.
class TableWriter {
 public:
  TableWriter(const std::vector<Entry>& entries, const AssociationTable& associations, Layout layout, BuildResult* out)
      : entries_(entries), associations_(associations), layout_(layout), out_(out) {}
  void Write();

 private:
  void Line(const std::string& code, const std::string& gbk);
  void WriteAssociations(const std::string& code);
  void WriteBranch(size_t lo, size_t hi, size_t depth);
  bool EndsWithWaitingName(size_t lo, size_t hi, size_t depth) const;

  const std::vector<Entry>& entries_;
  const AssociationTable& associations_;
  Layout layout_;
  BuildResult* out_;
  std::map<std::string, std::pair<size_t, size_t>> ranges_;  // GBK key -> byte range
};

// Names of the four files in an output folder.
extern const char kTableName[];
extern const char kPrefixIndexName[];
extern const char kAssocIndexName[];
extern const char kFinerIndexName[];

}  // namespace dict
