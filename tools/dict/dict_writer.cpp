// The writing phase: the ordered entries as the code table, with its prefix
// index and the association index.
#include <algorithm>

#include "tools/dict/dict_build.h"

namespace dict {

const char kTableName[] = "Total_MB.txt";
const char kPrefixIndexName[] = "Total_MB.idx";
const char kAssocIndexName[] = "findindex.idx";
const char kFinerIndexName[] = "Total_MB.id3";

namespace {

// Spellings rarer than this (per million, one use in two million) are
// written after their code's abbreviations and first longer completions:
// under hen the user is better served by 很多 than by 拫, under a by 爱 than
// by 锕. They follow the completion branch that brings the completions
// written before them past four pages, so they stay within reach but off
// the first page (骰 and 钭 after the whole branch of touzi under tou), and
// a code's first spelling waits so too when it is rare and the code has
// completions (暗转 after 安装 under anzhuan).
//
// A code whose every spelling is rare, a lesser name among them, is reached
// through its completions: when its branch is shorter than a page, it ends
// with those spellings, and written early among the branches of the
// shorter code it would carry the name onto that code's first page (金城武,
// the one spelling of jinchengwu, after 进城务工, the commonest completion of
// jincheng). Such a branch goes after its siblings; under its own code the
// name keeps its place after the code's completions.
const double kRareFreq = 0.5;
const size_t kRareDelayLines = 44;
// The most candidates a page of the candidate line shows.
const size_t kPageMost = 10;

// A word that only the reference dictionary attests is rare by its modest
// frequency; the first of them, when it is among its code's first entries
// (a page of words of two characters), stays in place: spelled in full, it
// is what the letters ask for (微信, fifth under weixin, before the
// completions of weixing). More would push the completions a typist is
// heading for off the page. When a completion of its code is more than
// kKeptCompletionRatio times as frequent as the code's first word, the
// letters are most likely on their way to that: the word follows the first
// completion branch instead (文件, 25 times as frequent as 文集, stays on
// the first page of wenj and wenji, 吻技 after the branch of wenjian; 卫星
// is 7 times as frequent as 威信, so 微信 stays in place; 学霸, the first
// word of xueba, follows the branch of xuebai, 雪白).
const size_t kRareWordsKept = 5;
const double kKeptCompletionRatio = 10;

}  // namespace

void TableWriter::Write() {
  WriteBranch(0, entries_.size(), 0);
  for (const auto& range : ranges_)
    out_->assocIndex += range.first + ' ' + std::to_string(range.second.first) + ' ' + std::to_string(range.second.second) + "\r\n";
}

void TableWriter::Line(const std::string& code, const std::string& gbk) {
  out_->table += code;
  out_->table += ' ';
  out_->table += gbk;
  out_->table += "\r\n";
  ++out_->entries;
}

void TableWriter::WriteAssociations(const std::string& code) {
  auto it = associations_.find(code);
  if (it == associations_.end()) return;
  for (const AssociationBlock& block : it->second) {
    size_t start = out_->table.size();
    for (const std::string& phrase : block.phrases) Line(code, phrase);
    out_->associationLines += block.phrases.size();
    ranges_[block.key] = {start, out_->table.size()};
  }
}

// True when the branch of entries [lo, hi) (sharing their first depth
// letters, sorted by code) is no longer than a page and ends with a lesser
// name: every spelling of its code is rare, a lesser name among them, and
// waits for its completions; or the code has no spelling and one of its
// branches ends so.
bool TableWriter::EndsWithWaitingName(size_t lo, size_t hi, size_t depth) const {
  if (depth < 2 || hi - lo > kPageMost) return false;
  size_t own = lo;
  while (own < hi && entries_[own].code.size() == depth) ++own;
  if (own == hi) return false;  // no completions: the code's first spelling stays first
  for (size_t i = lo; i < own; ++i)
    if (entries_[i].abbreviation || entries_[i].freq >= kRareFreq || (entries_[i].fromReference && i - lo < kRareWordsKept)) return false;
  if (own > lo) return std::any_of(entries_.begin() + lo, entries_.begin() + own, [](const Entry& e) { return e.lesserName; });
  for (size_t i = own; i < hi;) {
    size_t end = i;
    while (end < hi && entries_[end].code[depth] == entries_[i].code[depth]) ++end;
    if (EndsWithWaitingName(i, end, depth + 1)) return true;
    i = end;
  }
  return false;
}

// Entries [lo, hi) share their first depth letters and are sorted by code.
void TableWriter::WriteBranch(size_t lo, size_t hi, size_t depth) {
  size_t blockStart = out_->table.size();
  std::string prefix = depth > 0 ? entries_[lo].code.substr(0, depth) : std::string();
  if (depth == 1 || depth == 2) out_->prefixIndex += prefix + std::string(3 - depth, ' ') + std::to_string(blockStart) + "\r\n";
  size_t i = lo;
  std::vector<size_t> rare;  // the code's rare spellings, kept for after its completions
  bool referenceKept = false;  // one word of the reference kept in place at most
  size_t own = lo;
  while (own < hi && entries_[own].code.size() == depth) ++own;
  bool completions = own < hi;
  double bestCompletion = 0;
  for (size_t c = own; c < hi; ++c) bestCompletion = std::max(bestCompletion, entries_[c].freq);
  bool outweighed = bestCompletion > kKeptCompletionRatio * entries_[lo].freq;
  std::vector<size_t> afterFirst;  // the word of the reference, when a completion outweighs its code
  for (; i < hi && entries_[i].code.size() == depth; ++i) {
    bool keep = entries_[i].fromReference && i - lo < kRareWordsKept && !referenceKept;
    referenceKept = referenceKept || keep;
    if (keep && outweighed) {
      afterFirst.push_back(i);
      continue;
    }
    // The commonest spelling stays first, unless it is rare and the code has
    // completions.
    if ((i > lo || (completions && depth > 1)) && !entries_[i].abbreviation && entries_[i].freq < kRareFreq && !keep)
      rare.push_back(i);
    else
      Line(entries_[i].code, entries_[i].gbk);
  }
  if (depth == 1) {
    // A one-letter block holds only its own code: its rare spellings follow
    // its abbreviations.
    for (size_t r : rare) Line(entries_[r].code, entries_[r].gbk);
    rare.clear();
    WriteAssociations(prefix);
  }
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
  if (layout_ == Layout::kFrequencyTrie) {
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.best > b.best; });
    std::stable_partition(children.begin(), children.end(),
                          [this, depth](const Child& c) { return !EndsWithWaitingName(c.lo, c.hi, depth + 1); });
  }
  size_t passed = 0;  // entries of the completions written before the rare spellings
  bool rareWritten = rare.empty();
  for (const Child& child : children) {
    passed += child.hi - child.lo;
    WriteBranch(child.lo, child.hi, depth + 1);
    for (size_t r : afterFirst) Line(entries_[r].code, entries_[r].gbk);
    afterFirst.clear();
    if (!rareWritten && passed > kRareDelayLines) {
      for (size_t r : rare) Line(entries_[r].code, entries_[r].gbk);
      rareWritten = true;
    }
  }
  for (size_t r : afterFirst) Line(entries_[r].code, entries_[r].gbk);  // no completion after all
  if (!rareWritten)
    for (size_t r : rare) Line(entries_[r].code, entries_[r].gbk);
  if (depth >= 2) WriteAssociations(prefix);  // after every completion of the code
  if (depth == 2 && out_->table.size() - blockStart > out_->largestBlockBytes) {
    out_->largestBlockBytes = out_->table.size() - blockStart;
    out_->largestBlockKey = prefix;
  }
}

}  // namespace dict
