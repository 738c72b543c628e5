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
// The word lattice's frequencies let the weights count more still: the
// sentence search picks each word of a run the user typed unbroken, which
// is what the weights record (a conversion typed in an input method); the
// counts of edited text rank the table's own pages.
const double kLatticeWeightShare = 0.98;

// A traditional form whose simplified form is another character (說, 樂,
// 堝) is typed far less often by users of simplified text than its weight
// says; it keeps this share of its frequency, and stays typeable.
const double kTraditionalShare = 0.01;

// How much the use inside words of a character outside GB 2312's common
// level counts against how often it is typed and printed alone: 璁 is
// counted alone in names and is in hardly any word. The common level's
// characters keep their order by typing (吧 before 把).
const double kUseShare = 0.25;
// Characters outside GB 2312's common level (lead bytes B0 to D7) that the
// corpus counts fewer times than this alone keep this share.
const double kRareCharCount = 100;
const double kRareCharShare = 0.1;
// The use of a character in no word kept, per million.
const double kAbsentCharUse = 0.01;

// True for a character of GB 2312's common level (lead bytes B0 to D7,
// trail bytes from A1; GBK's additions share those lead bytes with lower
// trail bytes: 肏 is C3 48).
bool CommonLevel(const std::string& gbk) {
  if (gbk.size() != 2) return false;
  unsigned char lead = static_cast<unsigned char>(gbk[0]), trail = static_cast<unsigned char>(gbk[1]);
  return lead >= 0xB0 && lead <= 0xD7 && trail >= 0xA1;
}

// True when every character of the GBK text a that differs from the one at
// the same place in b is of GB 2312's common level.
bool CommonLevelWhereDiffering(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i + 1 < a.size(); i += 2)
    if (a.compare(i, 2, b, i, 2) != 0 && !CommonLevel(a.substr(i, 2))) return false;
  return true;
}

// A value's share of its source, per million; a source of total 0 is absent.
double Share(double value, double total) { return total > 0 ? value / total * 1e6 : 0; }

// The weighted geometric mean of the shares of the sources that exist, each
// at least its floor; 0 when neither exists.
double Combine(double count, double countFloor, double countTotal, double weight, double weightFloor, double weightTotal,
               double weightShare = kWeightShare) {
  double logs = 0, parts = 0;
  if (countTotal > 0) {
    logs += (1 - weightShare) * std::log(Share(std::max(count, countFloor), countTotal));
    parts += 1 - weightShare;
  }
  if (weightTotal > 0) {
    logs += weightShare * std::log(Share(std::max(weight, weightFloor), weightTotal));
    parts += weightShare;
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

// A text counted by the corpus alone with a name's or a place's tag needs
// this count: most such texts are names of people in novels and news (周义霖
// 15, 秦置南 256, 王洪文 142) that only crowd common spellings.
const double kNameCount = 1000;
// A text attested by one source alone that is one character off a homophone
// this many times as frequent, attested by two sources, is a misspelling of
// it (时侯 for 时候, 名子 for 名字).
const double kMisspellingRatio = 50;
// A word in a variant form keeps at most this share of the frequency of its
// standard form, when the sources use the standard form at least
// kStandardFormRatio times as often: using it far less, they prefer the
// variant (账号 1065 and 帐号 7980 in the weights, 103 and 39 in the corpus:
// 账号 has 0.36 of the frequency of 帐号).
const double kVariantFormShare = 0.5;
const double kStandardFormRatio = 1.0 / 3;
// A word that only the reference dictionary attests enters at this share of
// the frequency of a word that neither counted source has: below every word
// that one of them attests, so it never comes before an established word of
// its spelling.
const double kReferenceShare = 0.5;

// A name the corpus counts fewer times than this, typed less than this share
// of the weights (per million), and no common word of the reference, keeps
// this share of its frequency.
const double kCommonNameCount = 10000;
const double kCommonNameWeightShare = 50;
const double kLesserNameShare = 0.1;
// At most this frequency (per million): below the table writer's rare
// spellings (0.5), so that a lesser name waits behind the completions of its
// code like them (布什 off the first page of bushi).
const double kLesserNameMost = 0.4;

// Part-of-speech tags of names: people, places, organisations, other proper names.
bool IsNameTag(const std::string& tag) {
  return tag == "nr" || tag == "nrt" || tag == "nrfg" || tag == "ns" || tag == "nt" || tag == "nz";
}

// Tags of the names of people and places.
bool IsPersonOrPlaceTag(const std::string& tag) { return tag == "nr" || tag == "nrt" || tag == "nrfg" || tag == "ns"; }

bool InList(const char* const* list, const std::string& c) {
  for (; *list != nullptr; ++list)
    if (c == *list) return true;
  return false;
}

// Characters that end a fragment rather than a word when a source counts the
// sequence (是件, 买得, 生生的, 选项中, 内容均, 输入您): structural and aspect
// particles, measure words, place words after a noun, pronouns, adverbs.
// The particles that end a sentence are left out: 你好吗 is typed as one.
const char* const kFragmentEnds[] = {"的", "了", "着", "过", "得", "地", "中", "里", "上", "下", "内", "时", "均", "都", "也",
                                     "就", "还", "又", "才", "您", "你", "我", "他", "她", "它", "个", "件", "点", "只", "条",
                                     "张", "次", "位", "种", "本", "把", "些", "块", "份", "句", "场", "项", "篇", "段", "遍",
                                     "番", "顿", "趟", "支", "起", nullptr};
// Characters that begin one (都为, 有很, 没点, 能做, 并使): adverbs, the
// copula, negation, prepositions, demonstratives, modal verbs.
const char* const kFragmentStarts[] = {"是", "都", "有", "没", "很", "也", "就", "在", "不", "还", "又", "太", "最", "更",
                                       "才", "被", "把", "让", "给", "和", "跟", "与", "对", "从", "向", "这", "那", "该",
                                       "每", "各", "某", "此", "其", "来", "能", "并", "仅", "好", "会", "要", "可",
                                       "想", "去", "刚", "么", nullptr};

// The commonest surnames that seldom begin a word: a text of two or three
// characters beginning with one, that only the typing weights have and
// rarely, is a person's name (王新, 李明).
const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "朱", "胡",
                                 "郭", "何", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯", "邓", "曹", nullptr};

// True when the text is a word or character known to the sources followed by
// a fragment end, or a fragment start followed by one.
bool IsFragment(const std::vector<std::string>& chars, const std::set<std::string>& known) {
  if (chars.size() < 2) return false;
  std::string head, tail;
  for (size_t i = 0; i + 1 < chars.size(); ++i) head += chars[i];
  for (size_t i = 1; i < chars.size(); ++i) tail += chars[i];
  if (InList(kFragmentEnds, chars.back()) && (chars.size() == 2 || known.count(head))) return true;
  return InList(kFragmentStarts, chars.front()) && (chars.size() == 2 || known.count(tail));
}

// A fragment is a sequence the one source that has it counts rarely: from
// this share of the typing weights on (per million), or kNameCount in the
// corpus, it is a phrase users type as one (很好 has 168 per million, 能做 14).
const double kFragmentWeightShare = 20;

double MaxWeight(const std::vector<PhraseReading>* readings) {
  double best = 0;
  if (readings != nullptr)
    for (const PhraseReading& r : *readings) best = std::max(best, r.weight);
  return best;
}

// What the sources say about one word.
struct WordEvidence {
  double count = 0;
  std::vector<std::string> listReading;  // the word list's reading, if any
  const std::vector<PhraseReading>* weighted = nullptr;
  const ReferenceWord* reference = nullptr;
};

// A word that passed the attestation rules, before the misspelling rule.
struct Candidate {
  std::string text;
  std::string gbk;
  std::vector<PhraseReading> readings;
  std::vector<double> freqs;  // per reading
  std::vector<double> typed;  // per reading, the lattice's
  int sources;
  bool fromReference;
  bool lesserName = false;
};

// The corpus's tag of a text, where the corpus counts it: the words it lists
// with a placeholder count (2 or 3) carry tags of no meaning (修改器,
// 连接池 and 加密狗 are tagged as names of people).
const double kPlaceholderCount = 3;
std::string CountedTag(const SourceSet& sources, const std::string& utf8) {
  auto tag = sources.tags.find(utf8);
  if (tag == sources.tags.end()) return std::string();
  auto count = sources.counts.find(utf8);
  return count != sources.counts.end() && count->second > kPlaceholderCount ? tag->second : std::string();
}

}  // namespace

bool IsNameOnly(const std::string& utf8, const SourceSet& sources) {
  auto ref = sources.reference.find(utf8);
  if (ref != sources.reference.end() && ref->second.common) return false;
  return IsPersonOrPlaceTag(CountedTag(sources, utf8)) || (ref != sources.reference.end() && ref->second.name);
}

Vocabulary CollectVocabulary(const SourceSet& sources) {
  Vocabulary v;
  Attestation& at = v.attestation;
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

  // Every reading of each character, by every source: a word's reading must
  // read each of its characters so.
  std::map<std::string, std::set<std::string>> charReadings;
  std::map<std::string, std::vector<std::string>> singleReadings;  // one-character words of the list
  for (const auto& r : sources.readings)
    for (const std::string& s : r.second) charReadings[r.first].insert(CanonicalSyllable(s));
  for (const auto& w : sources.weights)
    for (const auto& r : w.second) charReadings[w.first].insert(r.first);
  for (const auto& rw : sources.reference)
    if (Utf8Chars(rw.first).size() == 1)
      for (const auto& r : rw.second.readings) charReadings[rw.first].insert(r[0]);

  // Words: those of the word list, the weighted phrases and the reference.
  std::map<std::string, WordEvidence> evidence;
  for (const SourceWord& w : sources.words) {
    if (Utf8Chars(w.text).size() == 1) {
      if (w.syllables.size() == 1) {
        singleReadings[w.text].push_back(CanonicalSyllable(w.syllables[0]));
        charReadings[w.text].insert(CanonicalSyllable(w.syllables[0]));
      }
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
  for (const auto& r : sources.reference) {
    if (Utf8Chars(r.first).size() < 2) continue;
    auto it = evidence.find(r.first);
    if (it == evidence.end()) {
      it = evidence.emplace(r.first, WordEvidence()).first;
      it->second.count = countOf(r.first, 0);
    }
    it->second.reference = &r.second;
  }
  // What a fragment's other part must be: a text some source attests.
  std::set<std::string> known;
  for (const auto& we : evidence) {
    const WordEvidence& e = we.second;
    if (e.count >= kAttestingCount || (e.weighted != nullptr && !e.weighted->empty()) || (e.reference != nullptr && e.reference->common))
      known.insert(we.first);
  }
  auto readable = [&charReadings](const std::string& text, const std::vector<std::string>& syllables) {
    std::vector<std::string> chars = Utf8Chars(text);
    if (chars.size() != syllables.size()) return false;
    for (size_t i = 0; i < chars.size(); ++i) {
      // A character no source gives a reading cannot be judged.
      auto it = charReadings.find(chars[i]);
      if (it != charReadings.end() && !it->second.count(syllables[i])) return false;
    }
    return true;
  };

  std::vector<Candidate> candidates;
  for (const auto& we : evidence) {
    const WordEvidence& e = we.second;
    bool counted = e.count >= kAttestingCount;
    bool weighted = e.weighted != nullptr && !e.weighted->empty();
    bool referenced = e.reference != nullptr && e.reference->common;
    if (e.reference != nullptr && e.reference->variant) {
      ++at.variants;
      continue;
    }
    int attesting = int(counted) + int(weighted) + int(referenced);
    if (attesting == 0) {
      ++at.unattested;
      continue;
    }
    std::string gbk;
    if (!TableText(we.first, &gbk)) continue;
    if (!weighted && !referenced && e.count < kNameCount) {
      auto tag = sources.tags.find(we.first);
      if (tag != sources.tags.end() && IsNameTag(tag->second)) {
        ++at.names;
        continue;
      }
    }
    if (attesting == 1 && weighted && Share(MaxWeight(e.weighted), weightTotal) < kFragmentWeightShare) {
      std::vector<std::string> chars = Utf8Chars(we.first);
      if (chars.size() <= 3 && InList(kSurnames, chars[0])) {
        ++at.names;
        continue;
      }
    }
    // A number and what it counts (十支, 第十二回), tagged so by the corpus.
    bool numeral = !weighted && !referenced && sources.tags.count(we.first) && sources.tags.at(we.first) == "m";
    bool rare = e.count < kNameCount && Share(MaxWeight(e.weighted), weightTotal) < kFragmentWeightShare;
    if (attesting == 1 && rare && (numeral || IsFragment(Utf8Chars(we.first), known))) {
      ++at.fragments;
      continue;
    }
    // A name or place neither very common in the corpus nor much typed comes
    // after the common words of its spelling (袁承志 after 源程序 under
    // yuancheng, 西安市 after 县市 under xianshi).
    bool lesserName = false;
    if (!referenced && e.count < kCommonNameCount && Share(MaxWeight(e.weighted), weightTotal) < kCommonNameWeightShare) {
      lesserName = IsNameTag(CountedTag(sources, we.first)) || (e.reference != nullptr && e.reference->name);
    }
    // The weighted readings, each by its own weight; the list's reading (the
    // one the word has in context) too, where the weights lack it; the
    // reference's readings where neither has one.
    std::vector<PhraseReading> offered;
    if (weighted) offered = *e.weighted;
    if (!e.listReading.empty() &&
        std::none_of(offered.begin(), offered.end(), [&e](const PhraseReading& r) { return r.syllables == e.listReading; }))
      offered.push_back(PhraseReading{e.listReading, 0});
    if (offered.empty() && e.reference != nullptr)
      for (const auto& r : e.reference->readings) offered.push_back(PhraseReading{r, 0});
    // A word of the reference alone that the corpus lists with a count too
    // small to attest it (敛迹 9, 暗转 2) is known to be rare: it is not kept
    // in place among its code's first entries as a word the corpus does not
    // know at all may be (微信).
    Candidate c{we.first, gbk, {}, {}, {}, attesting, !counted && !weighted && e.count <= 0, lesserName};
    for (const PhraseReading& r : offered) {
      if (!readable(we.first, r.syllables)) {
        ++at.readings;
        continue;
      }
      c.readings.push_back(r);
      double f = Combine(e.count, kAbsentWordCount, countTotal, r.weight, kAbsentWordWeight, weightTotal);
      double t = Combine(e.count, kAbsentWordCount, countTotal, r.weight, kAbsentWordWeight, weightTotal, kLatticeWeightShare);
      if (!counted && !weighted) {
        f *= kReferenceShare;
        t *= kReferenceShare;
      }
      if (lesserName) {
        f *= kLesserNameShare;
        t *= kLesserNameShare;
      }
      c.freqs.push_back(f);
      c.typed.push_back(t);
    }
    if (c.readings.empty()) {
      ++at.unreadable;
      continue;
    }
    if (!counted && !weighted) ++at.fromReference;
    candidates.push_back(std::move(c));
  }

  // Misspellings: texts of one source one character off a far commoner
  // homophone of two sources.
  std::unordered_map<std::string, std::vector<size_t>> bySpelling;
  for (size_t i = 0; i < candidates.size(); ++i)
    for (const PhraseReading& r : candidates[i].readings) {
      std::string key;
      for (const std::string& s : r.syllables) key += s + ' ';
      bySpelling[key].push_back(i);
    }
  std::vector<bool> misspelt(candidates.size(), false);
  for (const auto& group : bySpelling) {
    if (group.second.size() < 2) continue;
    for (size_t i : group.second) {
      const Candidate& t = candidates[i];
      if (t.sources != 1 || misspelt[i]) continue;
      // A name is judged by its frequency before the tenth it keeps.
      double best = *std::max_element(t.freqs.begin(), t.freqs.end()) / (t.lesserName ? kLesserNameShare : 1);
      std::vector<std::string> tc = Utf8Chars(t.text);
      for (size_t j : group.second) {
        const Candidate& u = candidates[j];
        if (j == i || u.sources < 2 || *std::max_element(u.freqs.begin(), u.freqs.end()) < kMisspellingRatio * best) continue;
        std::vector<std::string> uc = Utf8Chars(u.text);
        if (uc.size() != tc.size()) continue;
        size_t differ = 0;
        for (size_t k = 0; k < tc.size(); ++k) differ += tc[k] != uc[k];
        if (differ == 1) {
          misspelt[i] = true;
          break;
        }
      }
    }
  }
  // Lesser names wait like rare spellings.
  for (Candidate& c : candidates)
    if (c.lesserName) {
      for (double& f : c.freqs) f = std::min(f, kLesserNameMost);
      for (double& f : c.typed) f = std::min(f, kLesserNameMost);
    }
  // Standard forms: a word that the reference names a variant of another
  // word, or that is written with a character the reference names a variant
  // of another of GB 2312's common level (帐 of 账) and means what the word
  // in the other character
  // means (a definition of both the same: 帐号 and 账号 "account number;
  // account; username", where 化开 and 花开 differ), comes after that
  // standard form of the same reading when the sources use it at least
  // kStandardFormRatio as often.
  std::unordered_map<std::string, size_t> byText;
  for (size_t i = 0; i < candidates.size(); ++i)
    if (!misspelt[i]) byText[candidates[i].text] = i;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (misspelt[i]) continue;
    Candidate& t = candidates[i];
    std::vector<std::string> forms;
    auto own = sources.reference.find(t.text);
    if (own != sources.reference.end()) forms = own->second.variantOf;
    std::string standard;
    bool changed = false;
    for (const std::string& c : Utf8Chars(t.text)) {
      auto r = sources.reference.find(c);
      std::string standardGbk;
      if (r != sources.reference.end() && r->second.variantOf.size() == 1 && Utf8Chars(r->second.variantOf[0]).size() == 1 &&
          Utf8ToGbk(r->second.variantOf[0], &standardGbk) && CommonLevel(standardGbk)) {
        standard += r->second.variantOf[0];
        changed = true;
      } else {
        standard += c;
      }
    }
    auto other = sources.reference.find(standard);
    if (changed && own != sources.reference.end() && other != sources.reference.end() &&
        std::any_of(own->second.definitions.begin(), own->second.definitions.end(), [&other](const std::string& d) {
          return std::find(other->second.definitions.begin(), other->second.definitions.end(), d) != other->second.definitions.end();
        }))
      forms.push_back(standard);
    bool demoted = false;
    for (const std::string& form : forms) {
      auto j = byText.find(form);
      if (j == byText.end() || j->second == i || !CommonLevelWhereDiffering(candidates[j->second].gbk, t.gbk)) continue;
      const Candidate& u = candidates[j->second];
      for (size_t k = 0; k < t.readings.size(); ++k)
        for (size_t m = 0; m < u.readings.size(); ++m)
          if (u.readings[m].syllables == t.readings[k].syllables && u.freqs[m] >= kStandardFormRatio * t.freqs[k] &&
              t.freqs[k] > kVariantFormShare * u.freqs[m]) {
            t.freqs[k] = kVariantFormShare * u.freqs[m];
            t.typed[k] = std::min(t.typed[k], kVariantFormShare * u.typed[m]);
            demoted = true;
          }
    }
    at.variantForms += demoted;
  }
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (misspelt[i]) {
      ++at.misspellings;
      continue;
    }
    for (size_t k = 0; k < candidates[i].readings.size(); ++k)
      v.words.push_back(VocabularyWord{candidates[i].gbk, candidates[i].readings[k].syllables, candidates[i].freqs[k], candidates[i].fromReference,
                                       candidates[i].typed[k], candidates[i].lesserName});
  }
  v.unattested = at.unattested;

  // Characters: every reading of every character of the sources, the
  // character's count split over its readings by their weights (evenly
  // decreasing when none is known).
  std::set<std::string> chars;
  for (const auto& r : sources.readings) chars.insert(r.first);
  for (const auto& r : sources.weights) chars.insert(r.first);
  for (const auto& r : singleReadings) chars.insert(r.first);
  // How much each character is used under each reading inside the words
  // kept (GBK character + reading -> the sum of their frequencies).
  std::unordered_map<std::string, double> use;
  for (const VocabularyWord& w : v.words)
    for (size_t at = 0, i = 0; at < w.gbk.size() && i < w.syllables.size(); ++i) {
      size_t width = static_cast<unsigned char>(w.gbk[at]) >= 0x81 ? 2 : 1;
      use[w.gbk.substr(at, width) + w.syllables[i]] += w.freq;
      at += width;
    }
  for (const auto& cr : charReadings) {
    std::string gbk;
    if (Utf8ToGbk(cr.first, &gbk) && gbk.size() == 2) v.readingsOf[gbk] = cr.second;
  }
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
    // Traditional forms, and forms the reference names only variants of
    // another character (乢 for 盖), come after the characters in use.
    auto ref = sources.reference.find(c);
    bool variant = ref != sources.reference.end() && ref->second.variant;
    double share = HasOtherSimplifiedForm(c) || variant ? kTraditionalShare : 1;
    // A character outside the common level of GB 2312 that the corpus
    // seldom counts alone is rare, whatever its typing weight (叻 under le).
    bool common = CommonLevel(gbk);
    if (!common && count < kRareCharCount) share *= kRareCharShare;
    size_t best = 0;
    double sum = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (split[i] > split[best]) best = i;
      double f = Combine(count * split[i] / splitTotal, kAbsentCharCount, countTotal, weight[i], kAbsentCharWeight, weightTotal);
      double t = Combine(count * split[i] / splitTotal, kAbsentCharCount, countTotal, weight[i], kAbsentCharWeight, weightTotal, kLatticeWeightShare);
      auto u = use.find(gbk + list[i]);
      if (!common) {
        double inWords = std::pow(std::max(u != use.end() ? u->second : 0.0, kAbsentCharUse), kUseShare);
        f = std::pow(f, 1 - kUseShare) * inWords;
        t = std::pow(t, 1 - kUseShare) * inWords;
      }
      f *= share;
      t *= share;
      sum += f;
      v.characters.push_back(CharacterReading{gbk, list[i], f, split[i] / splitTotal, t});
    }
    v.mainReading[gbk] = list[best];
    v.charFreq[gbk] = sum;
  }
  return v;
}

}  // namespace dict
