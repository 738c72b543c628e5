// The code table \Windows\Total_MB.txt ("code text" lines sorted so that each
// letter prefix forms one block), its prefix index (same name, ".idx") and
// the association index \Windows\findindex.idx. The table is never read
// whole: a lookup reads only the byte range of the code's prefix block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ime/engine/index_lines.h"
#include "ime/engine/range_reader.h"
#include "platform/platform.h"

class CCandidateList;

const int kMaxCodeLetters = 15;
// The longest spelling of sentence input, apostrophes included; the code
// table looks up codes of up to this many letters.
const int kMaxSpellingLetters = 63;
const int kPageLimit = 11;

enum : uint8_t { kFinerUnchecked = 0, kFinerFits, kFinerMisfits };

// One line of the finer index: a three-letter prefix and its byte range.
struct FinerEntry {
  char key[3];
  bool sorted;  // the line says the range's lines are in code order
  uint32_t start;
  uint32_t end;  // exclusive
};

class CIndexFiles {
 public:
  CIndexFiles();
  ~CIndexFiles();

  // Opens \Windows\findindex.idx (closed when missing) and the
  // association line index \Windows\findlines.idx beside it. Both are
  // read on demand.
  void LoadAssociationIndex();
  // Opens the prefix index (read on demand; its usual few kilobytes stay
  // in the reader's slots). False when absent.
  bool LoadPrefixIndex(const char16_t* path);
  // Byte range of the block of the code's one- or two-letter prefix. start
  // and end are preset to -1 by the caller; end may stay -1 (end of file).
  // True when a start was found.
  bool FindPrefixRange(const char* code, int32_t* start, int32_t* end);
  // The same for the three key bytes, searched in the file.
  bool FindPrefixRangeInFile(const char* key, int32_t* start, int32_t* end);
  // Range of the code table holding the phrases of an 8-bit key. start and
  // end are preset to -1 by the caller and set only when a line is found.
  void FindAssocRange(const char* key, int32_t* start, int32_t* end);
  // The offsets of the lines of the range [start, end) of key that give its
  // follow-on texts, as the association line index names them for a table
  // of tableSize bytes (at most ten, into offsets); their number, or -1
  // when the index has no line for exactly that key and range.
  int FindAssocLines(const char* key, uint32_t start, uint32_t end, uint32_t tableSize, uint32_t* offsets);
  // Opens the finer index beside the table (its last four characters
  // replaced by ".id3"): for three-letter prefixes, the byte range of the
  // table holding every line whose code begins with them. Kept only when it
  // names a table of tableSize bytes and every line is well formed, in
  // order and inside the table (all read once, here); otherwise there is
  // none. False then. Its lines are read again on demand.
  bool LoadFinerIndex(const char16_t* path, uint32_t tableSize);
  bool HasFinerIndex() const { return finerLines.IsOpen(); }
  // The range of the code's first three letters; false without one. The
  // range holds exactly the lines whose code begins with them.
  bool FindFinerRange(const char* code, uint32_t* start, uint32_t* end);
  // The finer line of the code's first three letters; false without one.
  bool FindFinerEntry(const char* code, FinerEntry* entry);
  // The finer lines of the code's first two letters, in key order (at most
  // 26, into out); their number.
  int FinerEntriesOf(const char* code, FinerEntry* out);
  // The finer line i (from 0) in file order; false beyond the last.
  bool FinerEntryAt(uint32_t i, FinerEntry* entry);
  // Whether a range was found to fit the table: kFinerUnchecked when not
  // known (never checked, or forgotten since).
  uint8_t FinerFit(const FinerEntry& f) const;
  void RememberFinerFit(const FinerEntry& f, uint8_t fit);
  void FreeAll();

  CKeyedLines prefix;
  // The last prefix lookups and what they found, until the index is opened
  // again: a key typed letter after letter is looked up once.
  struct PrefixMemo {
    char key[2];
    bool found;
    int32_t start;
    int32_t end;
  };
  static const int kPrefixMemoSlots = 8;
  PrefixMemo prefixMemo[kPrefixMemoSlots];
  int prefixMemoCount;
  int prefixMemoNext;
  // The association index, and the line index that names for a character
  // of a wide range the lines of its follow-on texts ("size N", then
  // "key start end offset..." lines in key order).
  CKeyedLines association;
  CKeyedLines assocLines;
  uint32_t assocLinesTableSize;
  CKeyedLines finerLines;  // closed when there is no usable finer index
  uint32_t finerCount;     // its lines after the size line
  // The lines of one two-letter prefix, read when a lookup needs them.
  char finerGroupKey[2];
  bool finerGroupRead;
  int finerGroupCount;
  FinerEntry finerGroup[26];
  // Whether ranges were checked against the table (kFinerFits,
  // kFinerMisfits), for the last kFinerFitSlots ranges checked.
  struct FitMemo {
    FinerEntry entry;
    uint8_t fit;
  };
  static const int kFinerFitSlots = 64;
  FitMemo finerFits[kFinerFitSlots];
  int finerFitNext;
  // Where FinerEntryAt last stood: the line number and its offset.
  uint32_t finerAtIndex;
  uint32_t finerAtOffset;
};

const uint32_t kNoLine = 0xFFFFFFFFu;
const uint32_t kSeekUnknown = 0xFFFFFFFFu;
const uint32_t kSeekMissing = 0xFFFFFFFEu;
// The most bytes of shorter codes' lines before or after a block's finer
// ranges that are read to let the finer index vouch that a prefix has no
// line.
const uint32_t kMaxVouchedHead = 2 * kReadPiece;

// Where a lookup stands: the block of the code's first letters (file
// offsets, end exclusive), the first line that begins with the code key, or
// kNoLine. A small value: the engine keeps the last code's, partial
// selection and association make their own.
struct LookupCursor {
  uint32_t rangeStart;
  uint32_t rangeEnd;
  uint32_t line;
  char codeKey[kMaxSpellingLetters + 1];
};

// An empty cursor: no block, no line.
LookupCursor NoCursor();

class CCodeTable {
 public:
  // The index files whose finer index the lookups use; not owned.
  explicit CCodeTable(CIndexFiles* indexFiles);

  // Opens the table (closing a previous one).
  bool Open(const char16_t* path);
  // Closes the table and the prefix and finer indexes read beside it.
  void Close();
  // Frees what the reader holds and forgets the searches.
  void FreeRange();
  // Makes bytes start up to end (-1 or beyond the file: its end) the block
  // of the cursor, with no line. Nothing is read. False when the range is not
  // in the file.
  bool HoldRange(int32_t start, int32_t end, LookupCursor* cursor);
  // Puts the cursor on the first line of its block that begins with the
  // code. Searches on from the line of the longest code sought before in the
  // same block that begins the code, or returns to it. False (no line) when
  // none does.
  bool SeekCode(LookupCursor* cursor, const char* code);
  // Appends the texts of the lines at the cursor that begin with its code
  // key, skipping skip of them; returns the candidates met, counted up to
  // max + 1. Lines that give no candidate (malformed, empty, too long, not
  // converted) are passed over and not counted.
  int32_t FillCandidates(const LookupCursor& cursor, CCandidateList* list, int32_t skip, int32_t max) {
    return FillLines(cursor, list, &skip, max, false);
  }
  // The same walk with *skip passed over and left at what remains of it.
  // With exact only the lines whose code is the code key itself count, and
  // only their first run: lines of longer codes before it are passed over,
  // the first one after it ends the walk (a table sorted by code holds all
  // of a code's lines there; one ordered by use its commonest). Texts of
  // fewer than minUnits UTF-16 units are passed over and not counted.
  int32_t FillLines(const LookupCursor& cursor, CCandidateList* list, int32_t* skip, int32_t max, bool exact,
                    int32_t minUnits = 0);
  // Appends up to ten follow-on texts of key found in bytes [start, end) of
  // the file.
  void FillAssociations(CCandidateList* list, const char* key, uint32_t start, uint32_t end);
  // The part of the cursor's block where lines of the code's first three
  // letters lie, from the finer index when its range fits the table; else
  // the whole block (false).
  // *sorted (when not null) tells whether the range's lines are in code
  // order, so that a search may halve it.
  bool FinerBounds(const LookupCursor& cursor, const char* code, uint32_t* low, uint32_t* high,
                   bool* sorted = nullptr);
  // When the line at p opens the finer index's range of its first three
  // letters and that range fits the table, *past is the offset just after
  // it. False otherwise.
  bool PastFinerBlock(const LookupCursor& cursor, uint32_t p, uint32_t* past);
  // Whether the finer index, checked against the table, shows that no line
  // of the cursor's block begins with the code's first three letters.
  bool FinerVouchesAbsent(const LookupCursor& cursor, const char* code);
  // Whether finer line entry lies inside the cursor's block and its range
  // matches the table there (checked when first used, then remembered).
  bool FinerRangeFits(const LookupCursor& cursor, const FinerEntry& f);
  bool FinerRangeMatchesTable(const LookupCursor& cursor, const FinerEntry& f);
  // Whether bytes [from, to) are whole lines of codes of at most two
  // letters, and no more than kMaxVouchedHead of them.
  bool OnlyShortCodes(uint32_t from, uint32_t to);

  CRangeReader reader;
  CIndexFiles* index;
  // Where searches in the block [seekStart, seekEnd) went for each length of
  // seekCode (0 up to 15 letters): a file offset, kSeekUnknown, or
  // kSeekMissing when no line of the block begins with that many letters of
  // seekCode.
  uint32_t seekStart;
  uint32_t seekEnd;
  char seekCode[kMaxSpellingLetters + 1];
  uint32_t seekPos[kMaxSpellingLetters + 1];
};

// (With the module objects, engine_objects.cpp.) Loads the prefix index beside path (its last four characters replaced by
// ".idx"), opens the table and loads the finer index. False only for an
// empty path.
bool OpenCodeTableFiles(const char16_t* path);
