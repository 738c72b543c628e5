// An index file of text lines that begin with a key field (the bytes up to
// the line's first blank), read on demand through a few small pieces rather
// than held whole, so that what it takes from the heap is the same whatever
// the file's size. Used for the association index and the association line
// index; both keep keys of whole two-byte characters.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/engine/range_reader.h"

const uint32_t kNoIndexLine = 0xFFFFFFFFu;
const uint32_t kIndexPiece = 256;  // bytes one read of an index file brings
const int kIndexSlots = 2;
// The bytes of a key field kept for comparing; keys looked up are shorter.
const size_t kKeyFieldView = 32;

// One line as read: where it starts, its key field and where the next line
// starts (the file's usable length when it is the last).
struct IndexLineView {
  uint32_t start;
  uint32_t keyLength;  // bytes before the first blank
  bool hasBlank;       // a blank stands before the line's LF
  uint32_t next;
  bool last;  // no LF after this line, or nothing after its LF
  char key[kKeyFieldView];  // the first bytes of the key field
};

// Key lines taken at even steps through a file in key order when it is
// opened, so that a lookup halves in memory before it reads.
const int kIndexSamples = 256;
const size_t kSampleKeyBytes = 11;
struct IndexSample {
  uint32_t offset;
  uint8_t keyLength;  // 255: that many or more
  char key[kSampleKeyBytes];
};

class CKeyedLines {
 public:
  // evenKeys: a key line's field is an even, non-zero number of bytes (two-
  // byte characters); otherwise any non-empty field. Pieces as CRangeReader.
  explicit CKeyedLines(bool evenKeys = true, uint32_t pieceBytes = kIndexPiece, int slotCount = kIndexSlots);

  // Opens the file and reads it once: its usable length ends at its first
  // NUL, and whether its key lines stand in key order decides how a key is
  // found. headerLine skips the file's first line (read by ReadHeader).
  // False when the file cannot be opened.
  bool Open(const char16_t* path, bool headerLine = false);
  void Close();
  bool IsOpen() const { return reader.IsOpen(); }
  // Frees the pieces (allocated again at the next read).
  void FreePieces() { reader.FreePieces(); }

  // The line that starts at at; false when at is not inside the file.
  bool ReadLine(uint32_t at, IndexLineView* view);
  // The first line, in file order, whose key field is a key line's and
  // begins with key; kNoIndexLine when none.
  // A file in key order is searched by halving, any other one line by line.
  uint32_t FindKey(const char* key, size_t keyLength, IndexLineView* view);
  // Copies up to n bytes from at, not past the usable length; returns how many.
  uint32_t Copy(uint32_t at, char* out, uint32_t n) { return reader.CopyBytes(at, length, out, n); }
  // The offset of the first byte c at or after from; the usable length when none.
  uint32_t Find(char c, uint32_t from) { return reader.FindByte(c, from, length); }
  // The offset of the first occurrence of the n bytes s (n at most
  // kLineView) at or after from; the usable length when none.
  uint32_t FindBytes(const char* s, size_t n, uint32_t from);
  bool IsKeyLine(const IndexLineView& v) const {
    return v.hasBlank && v.keyLength > 0 && (!evenKeys || v.keyLength % 2 == 0);
  }

  CRangeReader reader;
  bool evenKeys;
  uint32_t begin;   // the first line looked at
  uint32_t length;  // bytes before the first NUL
  bool inOrder;     // the key lines stand in key order
  IndexSample samples[kIndexSamples];  // ascending offsets, when inOrder
  int sampleCount;
};

// Reads a decimal number of 1 to 10 digits that fits 32 bits from at; *next
// is the offset just after its digits. False otherwise.
bool ReadIndexNumber(CKeyedLines* lines, uint32_t at, uint32_t* value, uint32_t* next);
