#include "tools/dict/dict_build.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "tools/dict/dict_text.h"

namespace dict {

const char kTableName[] = "Total_MB.txt";
const char kPrefixIndexName[] = "Total_MB.idx";
const char kAssocIndexName[] = "findindex.idx";

namespace {

const size_t kMaxCodeLetters = 15;
const int kMaxTextUnits = 31;
// What the engine's association step takes from a range: ten occurrences,
// continuations of at most 59 bytes, 199 bytes of texts seen.
const int kAssocOccurrences = 10;
const size_t kAssocTextBytes = 59;
const size_t kAssocSeenBytes = 199;
// Longer continuations would crowd the bar's one row (196 pixels, a label of
// three characters already takes 48): they are left to ordinary typing.
const size_t kAssocRestBytes = 6;

struct Entry {
  std::string code;
  std::string gbk;
  double freq;
  double tie;  // orders entries of equal frequency (a source weight)
  bool abbreviation;  // the code is the initials, not a spelling of the text
};

bool EntryBefore(const Entry& a, const Entry& b) {
  if (a.code != b.code) return a.code < b.code;
  if (a.freq != b.freq) return a.freq > b.freq;
  if (a.tie != b.tie) return a.tie > b.tie;
  return a.gbk < b.gbk;
}

bool IsCode(const std::string& code) {
  return !code.empty() && code.size() <= kMaxCodeLetters && code.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

// Spellings of a syllable sequence: as given, and with lve/nve as lue/nue.
std::vector<std::string> Spellings(const std::vector<std::string>& syllables) {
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

// Collects entries, keeping the highest frequency of a repeated (code, text).
class EntrySet {
 public:
  void Add(const std::string& code, const std::string& gbk, double freq, double tie, bool abbreviation) {
    if (!IsCode(code)) return;
    auto key = code + '\0' + gbk;
    auto it = index_.find(key);
    if (it == index_.end()) {
      index_.emplace(key, entries_.size());
      entries_.push_back(Entry{code, gbk, freq, tie, abbreviation});
      return;
    }
    Entry& e = entries_[it->second];
    if (freq > e.freq) {
      e.freq = freq;
      e.tie = tie;
    }
    e.abbreviation = e.abbreviation && abbreviation;
  }
  std::vector<Entry>& entries() { return entries_; }

 private:
  std::unordered_map<std::string, size_t> index_;
  std::vector<Entry> entries_;
};

struct Word {
  std::string gbk;
  std::vector<std::string> syllables;
  double count;
};

// The engine's test for a repeated continuation: the text anywhere in the
// concatenation of the texts already offered.
bool SeenBefore(const std::string& seen, const std::string& text) { return seen.find(text) != std::string::npos; }

class Writer {
 public:
  Writer(const std::vector<Entry>& entries, const std::map<std::string, std::vector<std::pair<std::string, std::vector<std::string>>>>& trailers,
         Layout layout, BuildResult* out)
      : entries_(entries), trailers_(trailers), layout_(layout), out_(out) {}

  void Run() {
    Emit(0, entries_.size(), 0);
    for (const auto& range : assocRanges_)
      out_->assocIndex += range.first + ' ' + std::to_string(range.second.first) + ' ' + std::to_string(range.second.second) + "\r\n";
  }

 private:
  void Line(const std::string& code, const std::string& gbk) {
    out_->table += code;
    out_->table += ' ';
    out_->table += gbk;
    out_->table += "\r\n";
    ++out_->entries;
  }

  void EmitTrailers(const std::string& code) {
    auto it = trailers_.find(code);
    if (it == trailers_.end()) return;
    for (const auto& block : it->second) {
      size_t start = out_->table.size();
      for (const std::string& phrase : block.second) Line(code, phrase);
      out_->associationLines += block.second.size();
      assocRanges_[block.first] = {start, out_->table.size()};
    }
  }

  // Entries [lo, hi) share their first depth letters and are sorted by code.
  void Emit(size_t lo, size_t hi, size_t depth) {
    size_t blockStart = out_->table.size();
    std::string prefix = depth > 0 ? entries_[lo].code.substr(0, depth) : std::string();
    if (depth == 1 || depth == 2) out_->prefixIndex += prefix + std::string(3 - depth, ' ') + std::to_string(blockStart) + "\r\n";
    size_t i = lo;
    for (; i < hi && entries_[i].code.size() == depth; ++i) Line(entries_[i].code, entries_[i].gbk);
    if (depth == 1) EmitTrailers(prefix);  // a one-letter block holds only its own code
    struct Child {
      size_t lo, hi;
      double best;
    };
    std::vector<Child> children;
    while (i < hi) {
      char letter = entries_[i].code[depth];
      Child child{i, i, -1};
      while (child.hi < hi && entries_[child.hi].code[depth] == letter) {
        child.best = std::max(child.best, entries_[child.hi].freq);
        ++child.hi;
      }
      children.push_back(child);
      i = child.hi;
    }
    if (layout_ == Layout::kFrequencyTrie)
      std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.best > b.best; });
    for (const Child& child : children) Emit(child.lo, child.hi, depth + 1);
    if (depth >= 2) EmitTrailers(prefix);  // after every completion of the code
    if (depth == 2 && out_->table.size() - blockStart > out_->largestBlockBytes) {
      out_->largestBlockBytes = out_->table.size() - blockStart;
      out_->largestBlockKey = prefix;
    }
  }

  const std::vector<Entry>& entries_;
  const std::map<std::string, std::vector<std::pair<std::string, std::vector<std::string>>>>& trailers_;
  Layout layout_;
  BuildResult* out_;
  std::map<std::string, std::pair<size_t, size_t>> assocRanges_;  // GBK key -> range
};

}  // namespace

BuildResult BuildDictionary(const SourceSet& sources, const BuildOptions& options) {
  // Words that fit: at most 31 UTF-16 units, encodable in GBK. Every word of
  // the list adds its count to each character it contains.
  std::vector<Word> words;
  std::map<std::string, double> charCount;
  std::map<std::string, std::vector<std::string>> singleReadings;  // one-character words
  for (const SourceWord& w : sources.words) {
    std::vector<std::string> chars = Utf8Chars(w.text);
    std::set<std::string> distinct(chars.begin(), chars.end());
    for (const std::string& c : distinct) charCount[c] += w.count;
    if (chars.size() == 1) {
      if (w.syllables.size() == 1) singleReadings[w.text].push_back(CanonicalSyllable(w.syllables[0]));
      continue;
    }
    int units = Utf16Length(w.text);
    std::string gbk;
    if (units < 1 || units > kMaxTextUnits || !Utf8ToGbk(w.text, &gbk)) continue;
    if (gbk.find_first_of(std::string("\r\n \0", 4)) != std::string::npos) continue;
    words.push_back(Word{gbk, w.syllables, w.count});
  }

  EntrySet set;
  for (const Word& w : words)
    for (const std::string& code : Spellings(w.syllables)) set.Add(code, w.gbk, w.count, 0, false);

  // Single characters: every reading, the character's count split over its
  // readings by their weights (evenly decreasing when none is known).
  std::set<std::string> chars;
  for (const auto& r : sources.readings) chars.insert(r.first);
  for (const auto& r : sources.weights) chars.insert(r.first);
  for (const auto& r : singleReadings) chars.insert(r.first);
  std::map<std::string, std::string> mainReading;  // character -> code of its commonest reading
  std::map<std::string, double> charFreq;           // GBK character -> its count
  for (const std::string& c : chars) {
    std::string gbk;
    if (Utf16Length(c) != 1 || !Utf8ToGbk(c, &gbk) || gbk.size() != 2) continue;
    std::vector<std::string> list;
    auto add = [&list](const std::string& r) {
      if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
    };
    auto rd = sources.readings.find(c);
    if (rd != sources.readings.end())
      for (const std::string& r : rd->second) add(r);
    auto wt = sources.weights.find(c);
    std::vector<std::pair<double, std::string>> extra;
    if (wt != sources.weights.end())
      for (const auto& rw : wt->second) extra.push_back({-rw.second, rw.first});
    std::sort(extra.begin(), extra.end());
    for (const auto& e : extra) add(e.second);
    auto sr = singleReadings.find(c);
    if (sr != singleReadings.end())
      for (const std::string& r : sr->second) add(r);
    list.erase(std::remove_if(list.begin(), list.end(), [](const std::string& r) { return !IsCode(r); }), list.end());
    if (list.empty()) continue;
    std::vector<double> weight(list.size(), 0);
    double total = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (wt != sources.weights.end()) {
        auto it = wt->second.find(list[i]);
        if (it != wt->second.end()) weight[i] = it->second;
      }
      total += weight[i];
    }
    if (total <= 0)
      for (size_t i = 0; i < list.size(); ++i) total += weight[i] = 1.0 / double(i + 1);
    double count = charCount.count(c) ? charCount[c] : 0;
    size_t best = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (weight[i] > weight[best]) best = i;
      double f = count * weight[i] / total;
      for (const std::string& code : Spellings({list[i]})) set.Add(code, gbk, f, weight[i], false);
      if (options.abbreviations) set.Add(list[i].substr(0, 1), gbk, f, weight[i], true);
    }
    mainReading[gbk] = list[best];
    charFreq[gbk] = count;
  }

  if (options.abbreviations) {
    for (const Word& w : words) {
      if (w.syllables.size() < 2) continue;
      std::string initials, full;
      for (const std::string& s : w.syllables) {
        initials += s[0];
        full += s;
      }
      if (initials != full) set.Add(initials, w.gbk, w.count, 0, true);
    }
  }

  std::vector<Entry> entries = std::move(set.entries());
  std::sort(entries.begin(), entries.end(), EntryBefore);
  if (options.abbreviations) {
    // An abbreviated code keeps only its first words; the rest would only
    // lengthen the blocks.
    std::vector<Entry> kept;
    kept.reserve(entries.size());
    int abbreviated = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (i == 0 || entries[i].code != entries[i - 1].code) abbreviated = 0;
      if (entries[i].abbreviation && ++abbreviated > options.abbreviationsPerCode) continue;
      kept.push_back(entries[i]);
    }
    entries.swap(kept);
  }

  // Association: for each character the phrases beginning with it, most
  // frequent first, as many as the engine will offer (no repeats, no text
  // inside an earlier one).
  std::map<std::string, std::vector<const Word*>> byFirst;
  for (const Word& w : words) byFirst[w.gbk.substr(0, 2)].push_back(&w);
  std::map<std::string, std::vector<std::pair<std::string, std::vector<std::string>>>> trailers;
  for (auto& bf : byFirst) {
    std::string key = bf.first;
    if (key.size() != 2 || static_cast<unsigned char>(key[0]) < 0x81) continue;
    std::vector<const Word*>& list = bf.second;
    std::stable_sort(list.begin(), list.end(), [](const Word* a, const Word* b) {
      if (a->count != b->count) return a->count > b->count;
      return a->gbk < b->gbk;
    });
    std::string seen;
    std::vector<std::string> phrases;
    for (const Word* w : list) {
      if (int(phrases.size()) == kAssocOccurrences) break;
      std::string rest = w->gbk.substr(2);
      if (rest.empty() || rest.size() > std::min(kAssocTextBytes, kAssocRestBytes) || SeenBefore(seen, rest) || seen.size() + rest.size() > kAssocSeenBytes) continue;
      seen += rest;
      phrases.push_back(w->gbk);
    }
    if (phrases.empty()) continue;
    std::string code;
    auto mr = mainReading.find(key);
    code = mr != mainReading.end() ? mr->second : list.front()->syllables.front();
    code = CanonicalSyllable(code);
    if (!IsCode(code)) continue;
    trailers[code].push_back({key, phrases});
  }
  // Within one code, the commonest character's block first.
  for (auto& t : trailers)
    std::stable_sort(t.second.begin(), t.second.end(), [&charFreq](const auto& a, const auto& b) {
      double fa = charFreq.count(a.first) ? charFreq.at(a.first) : 0, fb = charFreq.count(b.first) ? charFreq.at(b.first) : 0;
      if (fa != fb) return fa > fb;
      return a.first < b.first;
    });
  // A trailer needs its code in the table (it always is: the character's
  // own entry, or the phrase's spelling); guard anyway.
  std::set<std::string> codes;
  for (const Entry& e : entries) codes.insert(e.code);
  for (auto it = trailers.begin(); it != trailers.end();) it = codes.count(it->first) ? std::next(it) : trailers.erase(it);

  BuildResult result;
  if (options.keepListing)
    for (const Entry& e : entries) result.listing.push_back(ListedEntry{e.code, e.gbk, e.freq, e.abbreviation});
  Writer writer(entries, trailers, options.layout, &result);
  writer.Run();
  result.associationKeys = 0;
  for (const auto& t : trailers) result.associationKeys += t.second.size();
  return result;
}

}  // namespace dict
