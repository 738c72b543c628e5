// A file read in pieces of a fixed size into a fixed number of slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// The code table file and the pieces of it read so far. It owns the open
// file and a fixed number of piece slots; nothing it holds grows with the
// table, so a lookup in the largest block costs the same memory as one in
// the smallest. Offsets are those of the file. Storage apart from the lookup
// cursor, as a table is kept apart from the accessors that walk it in
// librime (Table against TableAccessor).
const uint32_t kReadPiece = 4096;     // bytes one read of the file brings (at an offset aligned to it)
const uint32_t kPieceOverlap = 256;   // read on past the piece, so a line that starts in it lies whole in its slot
const uint32_t kLineView = kPieceOverlap;  // the bytes of a line that are looked at at once
const int kPieceSlots = 6;

class CRangeReader {
 public:
  // Pieces of pieceBytes (a multiple of 256, at most kReadPiece) in
  // slotCount slots (at most kPieceSlots): the table's reader takes the
  // defaults, the index files' readers a few small pieces.
  explicit CRangeReader(uint32_t pieceBytes = kReadPiece, int slotCount = kPieceSlots);
  ~CRangeReader();

  // Opens the file for reading with read sharing, closing a previous one and
  // forgetting every piece. False when it cannot be opened or sized.
  bool Open(const char16_t* path);
  void Close();
  // Frees the slots (they are allocated again at the next read).
  void FreePieces();
  bool IsOpen() const { return file != InvalidFileHandle(); }

  // The bytes from file offset at up to limit that lie in one slot, reading
  // the piece that holds at unless it is read already; *avail is their
  // number (at least 1, and at least kLineView when the file and limit have
  // that many). Null when at >= limit or the byte cannot be read. The
  // pointer stays valid until the next call.
  const char* BytesAt(uint32_t at, uint32_t limit, uint32_t* avail);
  // The offset of the first byte c in [from, limit), reading on as needed;
  // limit when there is none or the bytes cannot be read.
  uint32_t FindByte(char c, uint32_t from, uint32_t limit);
  // Copies up to n bytes from at (below limit) into out; returns how many.
  uint32_t CopyBytes(uint32_t at, uint32_t limit, char* out, uint32_t n);
  // Whether the n bytes at at (all below limit) are key.
  bool BeginsWith(uint32_t at, uint32_t limit, const char* key, size_t n);

  PlatformHandle file;  // InvalidFileHandle() when none is open
  uint32_t fileSize;
  bool failed;  // a read fell short of the file: nothing more is read until the next open
  uint32_t bytesRead;  // read from the file since it was opened (saturating), for the benchmarks and tests

 private:
  // Reads the piece at offset piece (aligned) into a slot; its index, or -1.
  int ReadPieceAt(uint32_t piece);

  uint32_t SlotBytes() const { return pieceBytes + kPieceOverlap; }

  uint32_t pieceBytes;
  int slotCount;
  char* slots;  // owned: slotCount times (pieceBytes + kPieceOverlap) bytes, or null
  uint32_t pieceStart[kPieceSlots];
  uint32_t pieceLength[kPieceSlots];  // 0: the slot is free
  uint32_t pieceUse[kPieceSlots];     // when the slot was last used, to give up the oldest
  uint32_t useClock;
};
