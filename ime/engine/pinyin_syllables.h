// The standard pinyin syllables, and where a run of typed letters can be cut
// into them. Used by partial selection: a word of a shorter code is offered
// only where that code ends at a syllable boundary of the typed letters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/engine/code_table.h"

// True when letters[0..length) is one syllable of the table.
bool IsPinyinSyllable(const char* letters, size_t length);
// True when letters[0..length) is the beginning of a syllable, the whole
// syllable included (length 0 is not).
bool BeginsPinyinSyllable(const char* letters, size_t length);

// The most cut points a spelling can have: one before each of its
// characters but the first.
const int kMaxSplitPoints = kMaxSpellingLetters - 1;

// The lengths of the code's leading parts that end at a syllable boundary,
// longest first, into lengths (room for kMaxSplitPoints); returns how many.
// A length b counts when the letters before b read as whole syllables and
// the letters from b read as syllables of which only the last may still be
// incomplete. Lengths below 2 are never given, and neither is the whole
// code. Only the first 15 letters are read.
int FindSyllableCuts(const char* code, int32_t* lengths);
// The same for a spelling of sentence input, of up to kMaxSpellingLetters
// characters: an apostrophe stands between two syllables (no syllable runs
// across it, and the letters before it are whole syllables), and one-letter
// syllables (a, o, e) are parts too, so a length of 1 counts. A length is
// that of the part before its apostrophe, and never leaves only apostrophes
// after it.
int FindSpellingCuts(const char* code, int32_t* lengths);

// The letters of code[0..length) without its apostrophes, terminated, into
// letters (room for kMaxSpellingLetters + 1); returns how many. *groups is
// the number of runs of letters the apostrophes part (1 without any): a
// text for the spelling has at least that many characters.
size_t SpellingLetters(const char* code, size_t length, char* letters, int32_t* groups);
