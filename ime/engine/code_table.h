// The code table \Windows\Total_MB.txt ("code text" lines sorted so that each
// letter prefix forms one block), its prefix index (same name, ".idx") and
// the association index \Windows\findindex.idx. The table is never read
// whole: a lookup reads only the byte range of the code's prefix block.
#pragma once

#include <cstdint>

#include "platform/platform.h"

class CCandidateList;

const int kMaxCodeLetters = 15;
const int kPageLimit = 11;
const int kRangeWindows = 4;  // parts of a held range read apart from its head

// One line of the finer index: a three-letter prefix and its byte range.
struct FinerEntry {
  char key[3];
  uint32_t start;
  uint32_t end;  // exclusive
};

class CIndexFiles {
 public:
  CIndexFiles();
  ~CIndexFiles();

  // Loads \Windows\findindex.idx into associationText (null when missing or
  // unreadable) and sorts its lines for FindAssocRange.
  void LoadAssociationIndex();
  // Loads the whole prefix index with a NUL after it. False when absent.
  bool LoadPrefixIndex(const char16_t* path);
  // Byte range of the block of the code's one- or two-letter prefix. start
  // and end are preset to -1 by the caller; end may stay -1 (end of file).
  // True when a start was found.
  bool FindPrefixRange(const char* code, int32_t* start, int32_t* end) const;
  // Range of the code table holding the phrases of an 8-bit key. start and
  // end are preset to -1 by the caller and set only when a line is found.
  void FindAssocRange(const char* key, int32_t* start, int32_t* end) const;
  // Loads the finer index beside the table (its last four characters
  // replaced by ".id3"): for three-letter prefixes, the byte range of the
  // table holding every line whose code begins with them. Kept only when it
  // names a table of tableSize bytes and every line is well formed, in
  // order and inside the table; otherwise there is none. False then.
  bool LoadFinerIndex(const char16_t* path, uint32_t tableSize);
  // The range of the code's first three letters; false without one. The
  // range holds exactly the lines whose code begins with them.
  bool FindFinerRange(const char* code, uint32_t* start, uint32_t* end) const;
  void FreeAll();

  char* associationText;  // process heap; owned
  char* prefixText;       // owned
  // The association lines that can hold a key, as offsets into
  // associationText, ordered by key (and by place in the file among equal
  // keys), so a lookup is a binary search. For a file already in that
  // order, only every assocStride-th line. Null when there are none.
  uint32_t* assocOrder;   // owned
  uint32_t assocCount;
  uint32_t assocStride;
  FinerEntry* finer;      // owned; null when there is no usable finer index
  uint32_t finerCount;
};

// A range of the code table set aside while the association reads another.
struct HeldRange {
  char* buffer;
  uint32_t length;
  uint32_t total;
  uint32_t start;
  bool reusable;
  bool failed;
  uint32_t windowStart[kRangeWindows];
  uint32_t windowEnd[kRangeWindows];
  int nextWindow;
  char* cursor;
  char seekCode[kMaxCodeLetters + 1];
  uint32_t seekPos[kMaxCodeLetters + 1];
};

class CCodeTable {
 public:
  CCodeTable();
  ~CCodeTable();

  // Opens the table for reading with read sharing (closing a previous one).
  // A range already held is read to its end first and no longer reused.
  bool Open(const char16_t* path);
  // Reads bytes start up to end (-1 or beyond the file: its end) into the
  // range buffer, whole. The range already held is not read again.
  bool LoadRange(int32_t start, int32_t end);
  // Makes bytes start up to end the held range, reading only its first
  // piece; SeekCode, FillCandidates and FillAssociations read on as far as
  // they need. The range already held is kept with what was read of it.
  // False when the range is not in the file or its first piece cannot be read.
  bool HoldRange(int32_t start, int32_t end);
  // Puts the cursor on the first line of the range that begins with the code.
  // Searches on from the line of the longest code sought before in the same
  // range that begins the code, or returns to it.
  bool SeekCode(const char* code);
  // Appends the texts of the lines at the cursor that begin with the code
  // key, skipping skip of them; returns the candidates met, counted up to
  // max + 1. Lines that give no candidate (malformed, empty, too long, not
  // converted) are passed over and not counted.
  int32_t FillCandidates(CCandidateList* list, int32_t skip, int32_t max) { return FillLines(list, &skip, max, false); }
  // The same walk with *skip passed over and left at what remains of it.
  // With exact only the lines whose code is the code key itself count, and
  // only their first run: lines of longer codes before it are passed over,
  // the first one after it ends the walk (a table sorted by code holds all
  // of a code's lines there; one ordered by use its commonest).
  int32_t FillLines(CCandidateList* list, int32_t* skip, int32_t max, bool exact);
  // Appends up to ten follow-on texts of key found in bytes [from, to) of
  // the held range.
  void FillAssociations(CCandidateList* list, const char* key, uint32_t from, uint32_t to);
  void FillAssociations(CCandidateList* list, const char* key) { FillAssociations(list, key, 0, UINT32_MAX); }
  // Reads the piece of the range that holds byte offset unless it is read
  // already; returns the end of the bytes read without a gap around it
  // (the head or the window), or 0 when that byte cannot be read.
  uint32_t ReadEnd(uint32_t offset);
  bool ReadUpTo(uint32_t offset) { return ReadEnd(offset) > offset; }
  // The part of the range where lines of the code's first three letters lie,
  // from the finer index when it fits the table; else the whole range (false).
  bool FinerBounds(const char* code, uint32_t* low, uint32_t* high);
  // When the line at p opens the finer index's range of its first three
  // letters, *past is the offset just after that range. False otherwise.
  bool PastFinerBlock(uint32_t p, uint32_t* past);
  // The offset of the first byte c in [from, limit) of the range, reading on
  // as needed; limit when there is none.
  uint32_t FindByte(char c, uint32_t from, uint32_t limit);
  void Close();
  void FreeRange();
  // Moves the held range out (the table then holds none) and back.
  void SetAside(HeldRange* saved);
  void PutBack(const HeldRange& saved);
  // Reads one piece of bytes [at, limit) of the range; false when nothing came.
  bool ReadPieceAt(uint32_t at, uint32_t limit);

  char* rangeBuffer;       // owned; room for the whole range and a NUL
  uint32_t rangeLength;    // bytes read from the range's start (the head), a NUL after them
  PlatformHandle file;     // InvalidFileHandle() when none is open
  char* cursor;            // inside rangeBuffer, or null
  char codeKey[kMaxCodeLetters + 1];
  uint32_t rangeTotal;     // bytes of the whole range
  uint32_t rangeStart;     // its offset in the file
  bool rangeReusable;      // the range came from the file open now
  bool rangeFailed;        // a read fell short: nothing more is read of the range
  // Bytes [windowStart, windowEnd) read apart from the head, each where a
  // search or an association began inside the range; empty when equal. A
  // part that grows up to another joins it.
  uint32_t windowStart[kRangeWindows];
  uint32_t windowEnd[kRangeWindows];
  int nextWindow;  // the window to give up next when all are in use
  uint32_t lastPieceBytes;
  // Where the cursor went for each length of seekCode (0 up to 15 letters):
  // an offset into the range, kSeekUnknown, or kSeekMissing when no line of
  // the range begins with that many letters of seekCode.
  char seekCode[kMaxCodeLetters + 1];
  uint32_t seekPos[kMaxCodeLetters + 1];
};

const uint32_t kSeekUnknown = 0xFFFFFFFFu;
const uint32_t kSeekMissing = 0xFFFFFFFEu;

// Loads the prefix index beside path (its last four characters replaced by
// ".idx"), opens the table and loads the finer index. False only for an
// empty path.
bool OpenCodeTableFiles(const char16_t* path);
