/*
 * Serves ranges of a file from a few slots of memory. FindByte, CopyBytes and BeginsWith get their
 * bytes through BytesAt, which rounds the offset down to a piece start, searches the slots for
 * that piece and has ReadPieceAt load it on a miss. A pointer from BytesAt leads into a slot that
 * a later miss may overwrite. After a short read, pieces already held are still served.
 */
#include "ime/engine/range_reader.h"

#include <cstdlib>
#include <cstring>

// ---- CRangeReader --------------------------------------------------------------

CRangeReader::CRangeReader(uint32_t piece, int count)
    : file(InvalidFileHandle()),
      fileSize(0),
      failed(false),
      bytesRead(0),
      pieceBytes(piece >= kPieceOverlap && piece <= kReadPiece ? piece - piece % kPieceOverlap : kReadPiece),
      slotCount(count >= 1 && count <= kPieceSlots ? count : kPieceSlots),
      slots(nullptr),
      pieceStart{},
      pieceLength{},
      pieceUse{},
      useClock(0) {}

CRangeReader::~CRangeReader() {
  Close();
  FreePieces();
}

bool CRangeReader::Open(const char16_t* path) {
  Close();
  file = OpenExistingForRead(path, kShareRead);
  if (file == InvalidFileHandle()) return false;
  if (!QueryFileSize(file, &fileSize)) fileSize = 0;
  return true;
}

// Keeps the slot memory for the next file; FreePieces gives it back.
void CRangeReader::Close() {
  if (file != InvalidFileHandle()) CloseFileHandle(file);
  file = InvalidFileHandle();
  fileSize = 0;
  failed = false;
  bytesRead = 0;
  // What was read belongs to the file closed.
  for (int s = 0; s < kPieceSlots; ++s) pieceLength[s] = 0;
}

void CRangeReader::FreePieces() {
  free(slots);
  slots = nullptr;
  // Otherwise BytesAt would still match a piece and hand out an address based on the null slots.
  for (int s = 0; s < kPieceSlots; ++s) pieceLength[s] = 0;
}

int CRangeReader::ReadPieceAt(uint32_t piece) {
  if (file == InvalidFileHandle() || failed || piece >= fileSize) return -1;
  // A failed allocation leaves failed unset, so the next miss tries again.
  if (slots == nullptr) slots = static_cast<char*>(malloc(size_t(slotCount) * SlotBytes()));
  if (slots == nullptr) return -1;
  // A free slot, else the one used longest ago.
  int slot = 0;
  for (int s = 0; s < slotCount; ++s) {
    if (pieceLength[s] == 0) {
      slot = s;
      break;
    }
    if (pieceUse[s] < pieceUse[slot]) slot = s;
  }
  // With 4096-byte pieces and a file of 5000 bytes, piece 0 wants 4352 bytes and piece 4096 wants
  // 904.
  uint32_t want = fileSize - piece < SlotBytes() ? fileSize - piece : SlotBytes();
  uint32_t got = 0;
  char* into = slots + size_t(slot) * SlotBytes();
  if (!SeekFileTo(file, piece) || !ReadFileBytes(file, into, want, &got) || got > want) got = 0;
  // A short read keeps what came and reads nothing more of the file.
  if (got != want) failed = true;
  bytesRead = UINT32_MAX - bytesRead < got ? UINT32_MAX : bytesRead + got;
  // Set even when nothing came: the slot's old bytes may be overwritten, and length 0 keeps them
  // from being matched under the old start.
  pieceLength[slot] = got;
  if (got == 0) return -1;
  pieceStart[slot] = piece;
  pieceUse[slot] = ++useClock;
  return slot;
}

const char* CRangeReader::BytesAt(uint32_t at, uint32_t limit, uint32_t* avail) {
  if (at >= limit || at >= fileSize) return nullptr;
  uint32_t piece = at - at % pieceBytes;
  int slot = -1;
  for (int s = 0; s < slotCount && slot < 0; ++s) {
    if (pieceLength[s] != 0 && pieceStart[s] == piece) slot = s;
  }
  if (slot < 0) slot = ReadPieceAt(piece);
  // A piece cut short may end before the byte asked for.
  if (slot < 0 || at - piece >= pieceLength[slot]) return nullptr;
  pieceUse[slot] = ++useClock;
  uint32_t n = pieceLength[slot] - (at - piece);
  if (n > limit - at) n = limit - at;
  *avail = n;
  return slots + size_t(slot) * SlotBytes() + (at - piece);
}

uint32_t CRangeReader::FindByte(char c, uint32_t from, uint32_t limit) {
  uint32_t p = from;
  while (p < limit) {
    uint32_t n = 0;
    const char* bytes = BytesAt(p, limit, &n);
    if (bytes == nullptr) return limit;
    const void* hit = memchr(bytes, c, n);
    if (hit != nullptr) return p + uint32_t(static_cast<const char*>(hit) - bytes);
    // From 0 with full 4096-byte pieces, the next step is 4352, found 256 bytes into piece 4096.
    p += n;
  }
  return limit;
}

uint32_t CRangeReader::CopyBytes(uint32_t at, uint32_t limit, char* out, uint32_t n) {
  uint32_t copied = 0;
  while (copied < n) {
    uint32_t avail = 0;
    const char* bytes = BytesAt(at + copied, limit, &avail);
    if (bytes == nullptr) break;
    if (avail > n - copied) avail = n - copied;
    memcpy(out + copied, bytes, avail);
    copied += avail;
  }
  return copied;
}

bool CRangeReader::BeginsWith(uint32_t at, uint32_t limit, const char* key, size_t n) {
  if (n == 0) return true;
  if (n > kLineView || at >= limit || limit - at < n) return false;
  uint32_t avail = 0;
  const char* bytes = BytesAt(at, limit, &avail);
  if (bytes == nullptr) return false;
  // A full slot has at least 257 bytes from any offset looked up in it, so the copy below is
  // needed only when the slot was filled short.
  if (avail >= n) return memcmp(bytes, key, n) == 0;
  char copy[kLineView];
  return CopyBytes(at, limit, copy, uint32_t(n)) == n && memcmp(copy, key, n) == 0;
}
