// The word lattice beside the code table (same name, ".lat"; format in
// lattice_format.h): its page directory is held in memory, its pages are
// read when a code on them is sought and kept in a small cache. A missing
// or damaged file leaves no lattice, and the sentence search is off.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/engine/lattice_format.h"
#include "platform/platform.h"

// One word as the lattice gives it.
struct LatticeWord {
  uint8_t cost;
  uint8_t length;                         // GBK bytes, 1 to kLatticeMaxWordBytes
  char gbk[kLatticeMaxWordBytes + 1];     // NUL-terminated
};

const int kLatticeCachePages = 32;
// The directory is held whole; a file whose directory is larger is refused,
// which bounds the heap the lattice takes.
const uint32_t kLatticeMaxDirectoryBytes = 192 * 1024;
const uint32_t kLatticeMaxPages = 16384;

class CLattice {
 public:
  CLattice();
  ~CLattice();

  // Opens the lattice file and loads its directory; false (and no lattice)
  // when it is missing, does not check out or is too large.
  bool Open(const char16_t* path);
  void Close();
  bool IsOpen() const { return file != InvalidFileHandle(); }

  // The words of the code (length letters), cheapest first, into words (room
  // for kLatticeWordsPerCode); returns how many, 0 when the code has none. A
  // page that does not check out closes the lattice.
  int Find(const char* code, size_t length, LatticeWord* words);

  uint32_t longestCode;      // letters of the longest code
  uint32_t longestInitials;  // letters of the longest code that stands for initials
  uint32_t bytesRead;        // pages read from the file since it was opened
  uint32_t opened;           // counts the opens, so that what was found in another file is not reused

 private:
  int PageFor(const char* code, size_t length) const;
  const unsigned char* LoadPage(int page, uint32_t* length);

  PlatformHandle file;
  unsigned char* directory;  // owned
  uint32_t directoryBytes;
  uint32_t* pageEntry;       // owned: for each page, its record's offset in directory
  uint32_t pageCount;
  unsigned char cache[kLatticeCachePages][kLatticePageBytes];
  int32_t cachedPage[kLatticeCachePages];  // -1 when the slot is free
  uint32_t cacheUse[kLatticeCachePages];
  uint32_t useClock;
};

extern CLattice Lattice;

// Opens the lattice beside the code table at tablePath (its last four
// characters replaced by ".lat"); without one the lattice is closed.
void OpenLatticeBeside(const char16_t* tablePath);
