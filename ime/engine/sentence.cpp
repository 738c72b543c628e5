// The sentence search. For each end e of the spelling and each span length
// the cheapest word of that span is kept (an arc); the cheapest sentence is
// then a shortest path over the arcs, which costs a few thousand steps and
// is run afresh each time. Only the arcs need the lattice, and only those
// of new ends are looked up.
#include "ime/engine/sentence.h"

#include <cstring>

#include "ime/engine/candidate_list.h"
#include "ime/engine/lattice.h"
#include "ime/engine/partial_select.h"
#include "ime/engine/phrase_store.h"
#include "ime/engine/pinyin_syllables.h"
#include "ime/settings/options.h"

namespace {

const int16_t kNoArc = -1;
// Added to every word of a sentence, so that fewer, longer words win over
// runs of common characters: 50 is the cost of a word 64 times rarer, and
// xianshi is 显示 rather than 先是.
const int32_t kWordCost = 50;
const int32_t kLearnedCost = 0;
const int32_t kNoPath = 0x7FFFFFFF;
const int8_t kApostrophe = -2;  // in the path: the letter is an apostrophe
const size_t kLongestSyllable = 6;

struct Arc {
  int16_t cost;  // kNoArc when the span has no word
  uint8_t length;
  char gbk[kSentenceGbkBytes];  // not terminated
};

// arcs[e][k]: the cheapest word of the letters [e - 1 - k, e) of arcCode.
Arc arcs[kSentenceMaxLetters + 1][kSentenceMaxSpan];
char arcCode[kSentenceMaxLetters + 1];
int arcLetters = 0;  // the ends 1 to arcLetters are known
uint32_t arcLattice = 0;  // the lattice's open they were found in

// Whether the page's decision and its sentence.
bool headsPage = false;
bool counted = false;
char countedFor[kSentenceMaxLetters + 1];
char16_t sentenceText[kCandidateUnits];

bool WholeSyllables(const char* s, size_t n) {
  bool whole[kSentenceMaxSpan + 1] = {};
  whole[0] = true;
  for (size_t b = 1; b <= n; ++b)
    for (size_t a = b > kLongestSyllable ? b - kLongestSyllable : 0; a < b && !whole[b]; ++a)
      whole[b] = whole[a] && IsPinyinSyllable(s + a, b - a);
  return whole[n];
}

// Letters that could each be the first letter of a syllable.
bool InitialLetters(const char* s, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!BeginsPinyinSyllable(s + i, 1)) return false;
  return true;
}

void SetArc(Arc* a, int cost, const char* gbk, size_t length) {
  a->cost = int16_t(cost);
  a->length = uint8_t(length);
  memcpy(a->gbk, gbk, length);
}

// The arcs of end e, whose letters arcCode holds. A span may hold
// apostrophes between its letters: its word is then looked up under the
// letters alone, and must have a character for each part between them.
void ComputeArcs(int e) {
  for (int k = 0; k < kSentenceMaxSpan; ++k) {
    Arc* a = &arcs[e][k];
    a->cost = kNoArc;
    int j = e - 1 - k;
    if (j < 0) continue;
    size_t n = size_t(k) + 1;
    const char* span = arcCode + j;
    if (span[0] == '\'' || span[n - 1] == '\'') continue;
    char letters[kSentenceMaxSpan];
    size_t count = 0, from = 0;
    int parts = 1;
    bool whole = true;
    for (size_t i = 0; i < n; ++i) {
      if (span[i] != '\'') {
        letters[count++] = span[i];
        continue;
      }
      whole = whole && WholeSyllables(span + from, i - from);
      from = i + 1;
      ++parts;
    }
    whole = whole && WholeSyllables(span + from, n - from);
    size_t t = 0;
    const char* learned = parts == 1 && n >= 2 ? PhraseStore.Find(span, n, &t) : nullptr;
    if (learned != nullptr && t <= size_t(kSentenceGbkBytes)) {
      SetArc(a, kLearnedCost, learned, t);
      continue;
    }
    bool spelling = count <= Lattice.longestCode && whole;
    bool initials = parts == 1 && !spelling && n <= Lattice.longestInitials && InitialLetters(span, n);
    if (!spelling && !initials) continue;
    LatticeWord words[kLatticeWordsPerCode];
    int found = Lattice.Find(letters, count, words);
    for (int w = 0; w < found; ++w) {
      if (words[w].length < 2 * parts) continue;  // GBK: two bytes a character
      SetArc(a, words[w].cost, words[w].gbk, words[w].length);
      break;
    }
  }
}

// Brings the arcs up to the code's first n letters.
void UpdateArcs(const char* code, int n) {
  if (arcLattice != Lattice.opened) {
    arcLattice = Lattice.opened;
    arcLetters = 0;
  }
  int c = 0;
  while (c < n && c < arcLetters && arcCode[c] == code[c]) ++c;
  memcpy(arcCode + c, code + c, size_t(n - c));
  arcCode[n] = 0;
  for (int e = c + 1; e <= n; ++e) ComputeArcs(e);
  arcLetters = n;
}

// covered[e]: the letters [0, e) of coverCode can be cut into pieces that
// a sentence's words could span: syllables, single initials and learned
// phrases' codes, with apostrophes between. Every path of words needs such
// a cut, so without one the lattice is not read for the code at all (a
// typo such as xiangv would read a page for every span before it). Kept
// per end like the arcs.
bool covered[kSentenceMaxLetters + 1];
char coverCode[kSentenceMaxLetters + 1];
int coverLetters = 0;

bool Covered(const char* code, int n) {
  int c = 0;
  while (c < n && c < coverLetters && coverCode[c] == code[c]) ++c;
  memcpy(coverCode + c, code + c, size_t(n - c));
  covered[0] = true;
  for (int e = c + 1; e <= n; ++e) {
    if (code[e - 1] == '\'') {
      covered[e] = covered[e - 1];
      continue;
    }
    bool ok = false;
    for (int a = e - 1; a >= 0 && e - a <= kSentenceMaxSpan && code[a] != '\'' && !ok; --a) {
      if (!covered[a]) continue;
      size_t length = size_t(e - a), t = 0;
      ok = (length <= kLongestSyllable && IsPinyinSyllable(code + a, length)) || (length == 1 && BeginsPinyinSyllable(code + a, 1)) ||
           (length >= 2 && PhraseStore.Find(code + a, length, &t) != nullptr);
    }
    covered[e] = ok;
  }
  coverLetters = n;
  return covered[n];
}

int CodeLetters(const char* code) {
  int n = 0;
  while (n < kSentenceMaxLetters && code[n] != 0) ++n;
  return n;
}

bool SameText(const char16_t* a, const char16_t* b) {
  size_t i = 0;
  while (a[i] != 0 && a[i] == b[i]) ++i;
  return a[i] == b[i];
}

}  // namespace

bool FindSentence(const char* code, char* gbk, int* words) {
  *words = 0;
  gbk[0] = 0;
  if (Options.sentence == 0 || !Lattice.IsOpen()) return false;
  int n = CodeLetters(code);
  if (n < 2 || IsPinyinSyllable(code, size_t(n))) return false;
  size_t t = 0;
  const char* learned = PhraseStore.Find(code, size_t(n), &t);
  if (learned != nullptr && t <= size_t(kSentenceGbkBytes)) {
    memcpy(gbk, learned, t);
    gbk[t] = 0;
    *words = 1;
    return true;
  }
  if (!Covered(code, n)) return false;
  UpdateArcs(code, n);
  if (!Lattice.IsOpen()) return false;  // a page did not check out
  int32_t best[kSentenceMaxLetters + 1];
  int8_t back[kSentenceMaxLetters + 1];
  best[0] = 0;
  for (int e = 1; e <= n; ++e) {
    best[e] = kNoPath;
    back[e] = -1;
    // An apostrophe typed between syllables: no word runs across it.
    if (code[e - 1] == '\'') {
      best[e] = best[e - 1];
      back[e] = kApostrophe;
      continue;
    }
    // Longer words first: of two equal paths the one of fewer words stays.
    for (int k = kSentenceMaxSpan - 1; k >= 0; --k) {
      int j = e - 1 - k;
      if (j < 0 || arcs[e][k].cost == kNoArc || best[j] == kNoPath) continue;
      int32_t c = best[j] + arcs[e][k].cost + kWordCost;
      if (c < best[e]) {
        best[e] = c;
        back[e] = int8_t(k);
      }
    }
  }
  if (best[n] == kNoPath) return false;
  // The words from the end back, then written in order.
  int ends[kSentenceMaxLetters];
  int count = 0;
  size_t bytes = 0;
  for (int e = n; e > 0;) {
    if (back[e] == kApostrophe) {
      --e;
      continue;
    }
    ends[count++] = e;
    bytes += arcs[e][back[e]].length;
    e -= back[e] + 1;
  }
  // A spelling of apostrophes alone has no word, and no sentence.
  if (count == 0 || bytes > size_t(kSentenceGbkBytes)) return false;
  size_t at = 0;
  for (int i = count - 1; i >= 0; --i) {
    const Arc& a = arcs[ends[i]][back[ends[i]]];
    memcpy(gbk + at, a.gbk, a.length);
    at += a.length;
  }
  gbk[at] = 0;
  *words = count;
  return true;
}

void ShiftSentence(int cut) {
  coverLetters = 0;  // what the letters after the cut can be cut into is found again
  if (cut <= 0 || cut >= arcLetters) {
    arcLetters = 0;
    return;
  }
  for (int e = cut + 1; e <= arcLetters; ++e) {
    for (int k = 0; k < kSentenceMaxSpan; ++k) {
      if (e - 1 - k >= cut) {
        arcs[e - cut][k] = arcs[e][k];
      } else {
        arcs[e - cut][k].cost = kNoArc;
      }
    }
  }
  memmove(arcCode, arcCode + cut, size_t(arcLetters - cut) + 1);
  arcLetters -= cut;
}

void ForgetSentence() {
  arcLetters = 0;
  coverLetters = 0;
  counted = false;
}

int32_t FillSentencePage(CCandidateList* list, const char* code, int32_t skip, int32_t max, PageFill fill) {
  int n = CodeLetters(code);
  if (skip == 0) {
    counted = false;
    memcpy(countedFor, code, size_t(n));
    countedFor[n] = 0;
    char gbk[kSentenceGbkBytes + 1];
    int words = 0;
    if (FindSentence(code, gbk, &words) && ConvertCandidate(gbk, sentenceText)) {
      // Not shown twice: the code's own first candidate already is it.
      fill(list, 0, 1);
      char16_t first[kCandidateUnits];
      bool same = list->Count() > 0 && CandidateCut(0) == 0 && list->GetText(0, first) && SameText(first, sentenceText);
      list->Clear();
      ClearCandidateCuts();
      if (same) return fill(list, 0, max);
      counted = true;
    }
  } else if (strncmp(countedFor, code, size_t(n)) != 0 || countedFor[n] != 0) {
    counted = false;
  }
  if (!counted || max < 1) return fill(list, skip, max);
  if (skip == 0) {
    list->AppendText(sentenceText);
    headsPage = true;
    return 1 + fill(list, 0, max - 1);
  }
  return fill(list, skip - 1, max);
}

size_t SentenceFixedBytes() {
  size_t phrases = PhraseStore.IsLoaded() ? size_t(kPhraseStoreBytes) + 1 + kPhraseSlots * sizeof(uint16_t) : 0;
  return sizeof arcs + sizeof covered + sizeof coverCode + sizeof Lattice + phrases;
}

bool SentenceHeadsPage() { return headsPage; }

void ClearSentenceMark() { headsPage = false; }
