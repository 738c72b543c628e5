// The word lattice file beside the code table (same name, ".lat"): for every
// code the sentence search may use, its few best words with a one-byte cost.
// dictc writes it; the engine reads its page directory whole and a page at a
// time from then on. All numbers are little-endian.
//
//   header     kLatticeHeaderBytes: the magic "TKL1", then u32 fields
//              page count, directory offset, directory bytes, the total file
//              size, the longest code, the longest initials code, and the
//              directory's check value.
//   pages      one after another, each at most kLatticePageBytes; a page
//              holds whole entries of codes in ascending byte order.
//   directory  per page: u32 offset, u16 length, u16 check value, u8 code
//              length, the code letters of the page's first entry.
//
// An entry: u8 letters shared with the previous code of the page (0 for the
// page's first), u8 further letters, those letters, u8 word count (1 to
// kLatticeWordsPerCode), then per word u8 cost, u8 GBK length (1 to 63),
// the GBK bytes. Words stand cheapest first: the three cheapest, and when
// they are all single characters, the cheapest longer word after them. A cost is
// kLatticeCostScale times the natural logarithm of how much rarer the word
// is than the commonest one, capped at 255; a code that only stands for the
// initials of its words adds kLatticeInitialsCost.
//
// Check values: the low 16 bits (per page) or all 32 (directory) of an
// FNV-1a hash over the bytes.
#pragma once

#include <cstddef>
#include <cstdint>

const char kLatticeMagic[4] = {'T', 'K', 'L', '1'};
const uint32_t kLatticeHeaderBytes = 32;
const uint32_t kLatticePageBytes = 1024;
const int kLatticeMaxCode = 63;
const int kLatticeWordsPerCode = 4;
const int kLatticeMaxWordBytes = 63;
const double kLatticeCostScale = 12.0;
const int kLatticeInitialsCost = 40;

inline uint32_t LatticeCheck(const unsigned char* bytes, size_t length) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < length; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}
