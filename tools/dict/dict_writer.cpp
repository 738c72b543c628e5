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
// by 锕. They move behind no more completions than four pages hold, so they
// stay within reach.
const double kRareFreq = 0.5;
const size_t kRareDelayLines = 44;

// A word that only the reference dictionary attests is rare by its modest
// frequency; the first of them, when it is among its code's first entries
// (a page of words of two characters), stays in place: spelled in full, it
// is what the letters ask for (微信, fifth under weixin, before the
// completions of weixing). More would push the completions a typist is
// heading for off the page.
const size_t kRareWordsKept = 5;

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

// Entries [lo, hi) share their first depth letters and are sorted by code.
void TableWriter::WriteBranch(size_t lo, size_t hi, size_t depth) {
  size_t blockStart = out_->table.size();
  std::string prefix = depth > 0 ? entries_[lo].code.substr(0, depth) : std::string();
  if (depth == 1 || depth == 2) out_->prefixIndex += prefix + std::string(3 - depth, ' ') + std::to_string(blockStart) + "\r\n";
  size_t i = lo;
  std::vector<size_t> rare;  // the code's rare spellings, kept for after its completions
  bool referenceKept = false;  // one word of the reference kept in place at most
  for (; i < hi && entries_[i].code.size() == depth; ++i) {
    bool keep = entries_[i].fromReference && i - lo < kRareWordsKept && !referenceKept;
    referenceKept = referenceKept || keep;
    // The commonest spelling always stays first.
    if (i > lo && !entries_[i].abbreviation && entries_[i].freq < kRareFreq && !keep)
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
  if (layout_ == Layout::kFrequencyTrie)
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.best > b.best; });
  size_t passed = 0;  // entries of the completions written before the rare spellings
  bool rareWritten = rare.empty();
  for (const Child& child : children) {
    passed += child.hi - child.lo;
    if (!rareWritten && passed > kRareDelayLines) {
      for (size_t r : rare) Line(entries_[r].code, entries_[r].gbk);
      rareWritten = true;
    }
    WriteBranch(child.lo, child.hi, depth + 1);
  }
  if (!rareWritten)
    for (size_t r : rare) Line(entries_[r].code, entries_[r].gbk);
  if (depth >= 2) WriteAssociations(prefix);  // after every completion of the code
  if (depth == 2 && out_->table.size() - blockStart > out_->largestBlockBytes) {
    out_->largestBlockBytes = out_->table.size() - blockStart;
    out_->largestBlockKey = prefix;
  }
}

}  // namespace dict
