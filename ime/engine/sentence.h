// Sentence assembly: the first candidate of a spelling of two or more
// syllables is the cheapest run of words that spells it whole, over every
// way of cutting it into codes of the word lattice (full spellings, and
// initials codes) and the learned phrases. The words found for each span of
// the spelling are kept while letters are added, removed or taken from its
// front, so a key looks up only the spans that end at a new letter.
#pragma once

#include <cstddef>
#include <cstdint>

class CCandidateList;

// Sentence assembly is on while the option "Sentence" (Options.sentence of
// ime/settings/options.h) is.

const int kSentenceMaxLetters = 63;  // letters of a spelling the search looks at
const int kSentenceMaxSpan = 20;     // letters of the longest word a span may hold
const int kSentenceGbkBytes = 63;    // the most GBK bytes of a sentence (a candidate's)

// The cheapest sentence of the code (NUL-terminated letters; only the first
// kSentenceMaxLetters count) as NUL-terminated GBK into gbk (room for
// kSentenceGbkBytes + 1), and the number of words in it. False when the code
// is one letter or one syllable, when no run of words spells it whole, or
// when the sentence would not fit a candidate. A learned phrase of the
// whole code is the sentence.
bool FindSentence(const char* code, char* gbk, int* words);
// The first cut letters of the spelling were taken: the spans after them
// stay known.
void ShiftSentence(int cut);
// Forgets every span (the lattice or the learned phrases changed).
void ForgetSentence();
// The memory the sentence search holds apart from the heap: its table of
// spans, the lattice object with its page cache, the learned phrases'
// buffers while loaded (the lattice's directory is on the heap).
size_t SentenceFixedBytes();

// The rest of a page after the sentence: fills list from the code's own
// list, skipping skip entries, appending up to max; returns the entries met
// after the skipped ones, counted up to max + 1.
typedef int32_t (*PageFill)(CCandidateList* list, int32_t skip, int32_t max);

// One page of the code's list with its sentence ahead of its own entries,
// when sentence assembly is on and the code has a sentence that is not
// already its first own candidate. skip 0 decides that for the code; later
// pages follow the decision. Returns what fill returns, the sentence counted.
int32_t FillSentencePage(CCandidateList* list, const char* code, int32_t skip, int32_t max, PageFill fill);
// Whether the page's first entry is the sentence (taking it commits it whole).
bool SentenceHeadsPage();
// The page holds no sentence (run whenever the list is cleared).
void ClearSentenceMark();
