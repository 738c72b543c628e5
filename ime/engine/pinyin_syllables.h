// The standard pinyin syllables, and where a run of typed letters can be cut
// into them. Used by partial selection: a word of a shorter code is offered
// only where that code ends at a syllable boundary of the typed letters.
#pragma once

#include <cstddef>
#include <cstdint>

// True when letters[0..length) is one syllable of the table.
bool IsPinyinSyllable(const char* letters, size_t length);
// True when letters[0..length) is the beginning of a syllable, the whole
// syllable included (length 0 is not).
bool BeginsPinyinSyllable(const char* letters, size_t length);

// The most cut points a code of at most 15 letters can have.
const int kMaxSplitPoints = 14;

// The lengths of the code's leading parts that end at a syllable boundary,
// longest first, into lengths (room for kMaxSplitPoints); returns how many.
// A length b counts when the letters before b read as whole syllables and
// the letters from b read as syllables of which only the last may still be
// incomplete. Lengths below 2 are never given, and neither is the whole code.
int FindSyllableCuts(const char* code, int32_t* lengths);
