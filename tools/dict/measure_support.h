// Pieces of the measure that need no engine: the message catalogues it reads
// and the Chinese text in them, and the candidate bar it types against.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace measure {

// The catalogues of packages that every machine of ours has, read in this
// order, and the folder they are in.
extern const char* const kCatalogues[14];
extern const char kCatalogueFolder[];

// The runs of Chinese text of those catalogues in that folder, in order.
// Throws std::runtime_error as ReadMoTranslations does.
std::vector<std::u16string> CatalogueRuns(const std::string& folder);

// The translations of a GNU .mo file (each plural form separately; the
// header entry left out). Throws std::runtime_error for a file that is
// missing or not a catalogue.
std::vector<std::string> ReadMoTranslations(const std::string& path);

// The runs of Chinese characters (CJK unified ideographs) in a text.
std::vector<std::u16string> ChineseRuns(const std::u16string& text);

// UTF-8 to UTF-16.
std::u16string U16(const std::string& utf8);

// A word of the text's dictionary and the codes a typist types for it.
struct WordInfo {
  std::string code;      // full pinyin
  std::string initials;  // first letter of each syllable
};
typedef std::unordered_map<std::u16string, WordInfo> WordMap;

// What the typist counted.
struct Tally {
  long keys = 0;
  long chars = 0;            // Chinese characters of the text
  long words = 0;            // words of the longest-match split
  long firstCandidate = 0;   // selected as the first candidate of the first page
  long paged = 0;            // found only after turning pages
  long split = 0;            // not found as a whole: typed in pieces
  long untypeable = 0;       // characters not typeable at all
};

// How typing one code for one word went.
struct Outcome {
  bool found = false;
  int keys = 0;
  int index = -1;  // on the page where it was selected
  int pages = 0;   // pages turned
};

// Types words through the engine (which must have a table open and a
// converter and candidate bar attached); the cheapest way of each word counts.
class Measure {
 public:
  Measure(const WordMap& words, bool useInitials) : words_(words), useInitials_(useInitials) {}
  // Splits a run of Chinese characters by longest match and types each word.
  void TypeRun(const std::u16string& run, Tally* t);
  // How each word of the split was typed (its cheapest way), and how often
  // it was typed whole.
  const std::unordered_map<std::u16string, Outcome>& outcomes() const { return memo_; }
  const std::unordered_map<std::u16string, long>& typed() const { return typed_; }

 private:
  size_t LongestWord(const std::u16string& s, size_t from, size_t limit) const;
  void TypeWord(const std::u16string& word, Tally* t, bool whole);
  Outcome Try(const std::string& code, const std::u16string& text);

  const WordMap& words_;
  bool useInitials_;
  std::unordered_map<std::u16string, Outcome> memo_;
  std::unordered_map<std::u16string, long> typed_;
};

// The key that selects the candidate at index (0 to 9) of the line: the
// blank, the semicolon, then the digits 3 to 9 and 0.
int SelectionKey(int index);

// Sends one key to the engine as the key dispatch does; returns the text
// committed (empty when none).
std::u16string Press(int key);

// The candidate on the line (of those keys can select) whose text begins
// text and is the longest such; -1 when none does.
int LongestShown(const std::u16string& text);

// Takes the words of a typed spelling off the line while the code lasts:
// each time the longest shown candidate that begins what is left of text,
// paging on ('=', at most 40 pages) until one shows. Adds every key pressed
// to *keys and every word taken to *taken (when not null); returns how many
// characters of text were committed.
size_t TakeShown(const std::u16string& text, long* keys, long* taken);

// The first (at most) n candidates of the page the engine shows for a code
// typed letter by letter; the composition is emptied afterwards.
std::vector<std::u16string> FirstCandidates(const std::string& code, int n);

// Gives the engine a candidate bar of the device's size and font widths to
// lay candidates on.
void AttachCandidateBar();

}  // namespace measure
