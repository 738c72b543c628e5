// The association line index of a table: for each character whose range
// of phrases is wide, the offsets of the lines that give its first ten
// follow-on words, so that a commit reads those lines rather than walking
// the range. Written beside the association index as findlines.idx:
//
//   size N                     the table's size, CR LF
//   KEY START END O1 ... Ok    key order; START END as in findindex.idx, k <= 10
#pragma once

#include <cstddef>
#include <string>

// Ranges narrower than this are walked: a few pieces of the table.
const size_t kAssocLinesMinRange = 16384;

// The index for table and its association index (lines "key start end"
// ending in CR LF). Lines that are not of that form are left out.
std::string MakeAssocLineIndex(const std::string& table, const std::string& assocIndex,
                               size_t minRange = kAssocLinesMinRange);
