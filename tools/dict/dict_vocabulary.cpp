// The vocabulary phase: the word lists combined into words and characters
// with one frequency each. How the sources are combined is told in
// tools/dict/README.md.
#include <algorithm>
#include <cmath>
#include <set>

#include "tools/dict/dict_build.h"
#include "tools/dict/dict_text.h"

namespace dict {
namespace {

const int kMaxTextUnits = 31;

// A word of the corpus counts is attested from this count on. Most words of
// the list carry a placeholder count of 2 or 3 (words added to it without a
// count of their own, 工作热量 or 狠狠多半 among them), and counts below ten
// in a corpus of sixty million words are too rare to rank (宋兵势 6).
const double kAttestingCount = 10;
// What a source that lacks a word is taken to have for it: half the
// attesting count, and half the weight of the rarest hundredth of the
// weighted phrases (106 and less).
const double kAbsentWordCount = 5;
const double kAbsentWordWeight = 50;
// Characters: both sources list nearly every character, so one missing from
// one of them is rare indeed.
const double kAbsentCharCount = 0.5;
const double kAbsentCharWeight = 0.5;

// How much the weights count against the corpus counts. The weights come
// from an input method's record of what its users typed, the counts from
// edited text; typing follows the former (吧 is typed more often than 把,
// though printed less often), so they count twice.
const double kWeightShare = 2.0 / 3.0;

// A traditional form whose simplified form is another character (說, 樂,
// 堝) is typed far less often by users of simplified text than its weight
// says; it keeps this share of its frequency, and stays typeable.
const double kTraditionalShare = 0.01;

// A value's share of its source, per million; a source of total 0 is absent.
double Share(double value, double total) { return total > 0 ? value / total * 1e6 : 0; }

// The weighted geometric mean of the shares of the sources that exist, each
// at least its floor; 0 when neither exists.
double Combine(double count, double countFloor, double countTotal, double weight, double weightFloor, double weightTotal) {
  double logs = 0, parts = 0;
  if (countTotal > 0) {
    logs += (1 - kWeightShare) * std::log(Share(std::max(count, countFloor), countTotal));
    parts += 1 - kWeightShare;
  }
  if (weightTotal > 0) {
    logs += kWeightShare * std::log(Share(std::max(weight, weightFloor), weightTotal));
    parts += kWeightShare;
  }
  return parts > 0 ? std::exp(logs / parts) : 0;
}

// The GBK form of a text the table can hold, or false.
bool TableText(const std::string& utf8, std::string* gbk) {
  int units = Utf16Length(utf8);
  if (units < 1 || units > kMaxTextUnits || !Utf8ToGbk(utf8, gbk)) return false;
  return gbk->find_first_of(std::string("\r\n \0", 4)) == std::string::npos;
}

std::vector<std::string> Canonical(const std::vector<std::string>& syllables) {
  std::vector<std::string> out;
  for (const std::string& s : syllables) out.push_back(CanonicalSyllable(s));
  return out;
}

// What the sources say about one word.
struct WordEvidence {
  double count = 0;
  std::vector<std::string> listReading;  // the word list's reading, if any
  const std::vector<PhraseReading>* weighted = nullptr;
};

}  // namespace

Vocabulary CollectVocabulary(const SourceSet& sources) {
  Vocabulary v;
  const bool ownCounts = sources.counts.empty();
  double countTotal = 0;
  if (ownCounts)
    for (const SourceWord& w : sources.words) countTotal += w.count;
  else
    for (const auto& c : sources.counts) countTotal += c.second;
  double weightTotal = 0;
  for (const auto& c : sources.weights)
    for (const auto& r : c.second) weightTotal += r.second;
  for (const auto& p : sources.phrases)
    for (const PhraseReading& r : p.second) weightTotal += r.weight;
  auto countOf = [&](const std::string& text, double listCount) {
    if (ownCounts) return listCount;
    auto it = sources.counts.find(text);
    return it != sources.counts.end() ? it->second : 0.0;
  };

  // Words: those of the word list and the weighted phrases.
  std::map<std::string, WordEvidence> evidence;
  std::map<std::string, std::vector<std::string>> singleReadings;  // one-character words of the list
  for (const SourceWord& w : sources.words) {
    if (Utf8Chars(w.text).size() == 1) {
      if (w.syllables.size() == 1) singleReadings[w.text].push_back(CanonicalSyllable(w.syllables[0]));
      continue;
    }
    WordEvidence& e = evidence[w.text];
    e.count = countOf(w.text, w.count);
    e.listReading = Canonical(w.syllables);
  }
  for (const auto& p : sources.phrases) {
    WordEvidence& e = evidence[p.first];
    if (e.listReading.empty()) e.count = countOf(p.first, 0);
    e.weighted = &p.second;
  }
  for (const auto& we : evidence) {
    const WordEvidence& e = we.second;
    bool weighted = e.weighted != nullptr && !e.weighted->empty();
    if (e.count < kAttestingCount && !weighted) {
      ++v.unattested;
      continue;
    }
    std::string gbk;
    if (!TableText(we.first, &gbk)) continue;
    // The weighted readings, each by its own weight; the list's reading (the
    // one the word has in context) too, where the weights lack it.
    std::vector<PhraseReading> readings;
    if (weighted) readings = *e.weighted;
    if (!e.listReading.empty() &&
        std::none_of(readings.begin(), readings.end(), [&e](const PhraseReading& r) { return r.syllables == e.listReading; }))
      readings.push_back(PhraseReading{e.listReading, 0});
    for (const PhraseReading& r : readings)
      v.words.push_back(VocabularyWord{gbk, r.syllables,
                                       Combine(e.count, kAbsentWordCount, countTotal, r.weight, kAbsentWordWeight, weightTotal)});
  }

  // Characters: every reading of every character of the sources, the
  // character's count split over its readings by their weights (evenly
  // decreasing when none is known).
  std::set<std::string> chars;
  for (const auto& r : sources.readings) chars.insert(r.first);
  for (const auto& r : sources.weights) chars.insert(r.first);
  for (const auto& r : singleReadings) chars.insert(r.first);
  std::map<std::string, double> listCounts;
  if (ownCounts)
    for (const SourceWord& w : sources.words)
      if (singleReadings.count(w.text)) listCounts[w.text] += w.count;
  for (const std::string& c : chars) {
    std::string gbk;
    if (Utf16Length(c) != 1 || !Utf8ToGbk(c, &gbk) || gbk.size() != 2) continue;
    std::vector<std::string> list;
    auto add = [&list](const std::string& r) {
      if (!r.empty() && r.size() <= 15 && r.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos &&
          std::find(list.begin(), list.end(), r) == list.end())
        list.push_back(r);
    };
    auto rd = sources.readings.find(c);
    if (rd != sources.readings.end())
      for (const std::string& r : rd->second) add(r);
    auto wt = sources.weights.find(c);
    std::vector<std::pair<double, std::string>> byWeight;
    if (wt != sources.weights.end())
      for (const auto& rw : wt->second) byWeight.push_back({-rw.second, rw.first});
    std::sort(byWeight.begin(), byWeight.end());
    for (const auto& e : byWeight) add(e.second);
    auto sr = singleReadings.find(c);
    if (sr != singleReadings.end())
      for (const std::string& r : sr->second) add(r);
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
    std::vector<double> split(weight);
    double splitTotal = total;
    if (splitTotal <= 0)
      for (size_t i = 0; i < list.size(); ++i) splitTotal += split[i] = 1.0 / double(i + 1);
    double count = ownCounts ? (listCounts.count(c) ? listCounts[c] : 0) : countOf(c, 0);
    double share = HasOtherSimplifiedForm(c) ? kTraditionalShare : 1;
    size_t best = 0;
    double sum = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (split[i] > split[best]) best = i;
      double f = share * Combine(count * split[i] / splitTotal, kAbsentCharCount, countTotal, weight[i], kAbsentCharWeight, weightTotal);
      sum += f;
      v.characters.push_back(CharacterReading{gbk, list[i], f, split[i] / splitTotal});
    }
    v.mainReading[gbk] = list[best];
    v.charFreq[gbk] = sum;
  }
  return v;
}

}  // namespace dict
