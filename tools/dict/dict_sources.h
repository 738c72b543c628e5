// Readers of the three word lists the dictionary is made from. Each throws
// SourceError, naming the file and line, for a missing file or a malformed
// line; entries that are well-formed but unusable (a reading that is not
// plain pinyin) are skipped silently, as the compiler keeps only what fits.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace dict {

class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A word of the frequency list: UTF-8 text, toneless syllables, corpus count.
struct SourceWord {
  std::string text;
  std::vector<std::string> syllables;
  double count;
};

// @pinyin-pro/data complete.json: {"词语": ["cí yǔ", f], ...}; the count is
// f * 10^12. Words whose reading gives no toneless code are left out.
std::vector<SourceWord> ReadWordList(const std::string& path);

// pinyin-pro dict1.mjs: the table `const map = { 'reading reading': ['字', ...], ... }`.
// Result: character -> its toneless readings, commonest first, no repeats.
std::map<std::string, std::vector<std::string>> ReadCharReadings(const std::string& path);

// A reading of a phrase with its weight (rime's phrases).
struct PhraseReading {
  std::vector<std::string> syllables;  // canonical toneless
  double weight;
};

// rime pinyin_simp.dict.yaml: after the header's "..." line, "text<TAB>pin yin<TAB>weight".
// Result: single character -> (canonical toneless reading -> weight). With
// phrases given, the entries of two or more characters go there, each reading
// once with its highest weight.
std::map<std::string, std::map<std::string, double>> ReadReadingWeights(const std::string& path,
                                                                        std::map<std::string, std::vector<PhraseReading>>* phrases = nullptr);

// jieba dict.txt: "word count [tag]" lines. Result: word (or character) ->
// its corpus count. With tags given, each word's part-of-speech tag goes
// there (nr a person's name, ns a place, ...; the tag of its highest count).
std::unordered_map<std::string, double> ReadCorpusCounts(const std::string& path,
                                                         std::unordered_map<std::string, std::string>* tags = nullptr);

// What a reference dictionary says about one simplified text.
struct ReferenceWord {
  std::vector<std::vector<std::string>> readings;  // canonical toneless syllables, one per character
  bool common = false;   // some entry is a common word (its reading in lower case), not only a name
  bool variant = true;   // every entry only names it a variant or an erroneous form of another text
  bool name = false;     // some entry is the proper name of a person or a place
  // The simplified texts that some definition names it a variant of (帐:
  // "variant of 賬|账[zhang4]" gives 账), each once.
  std::vector<std::string> variantOf;
  std::vector<std::string> definitions;  // of all its entries, each once
};

// cc-cedict's data/all.js: `export default {"all":[[traditional, simplified,
// "pin1 yin1", definition or [definitions], ...], ...]}`. Result: simplified
// text -> what its entries say. Readings with a syllable that is not plain
// pinyin (a Latin letter, a digit) are left out, and so are texts left with none.
std::map<std::string, ReferenceWord> ReadReferenceDictionary(const std::string& path);

// Reads a whole file; throws SourceError naming what for when it cannot.
std::string ReadWholeFile(const std::string& path, const std::string& what);

}  // namespace dict
