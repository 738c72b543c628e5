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

class CIndexFiles {
 public:
  CIndexFiles();
  ~CIndexFiles();

  // Loads \Windows\findindex.idx into associationText (null when missing or unreadable).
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
  void FreeAll();

  char* associationText;  // process heap; owned
  char* prefixText;       // owned
};

class CCodeTable {
 public:
  CCodeTable();
  ~CCodeTable();

  // Opens the table for reading with read sharing (closing a previous one).
  bool Open(const char16_t* path);
  // Reads bytes start up to end (-1 or beyond the file: its end) into the range buffer.
  bool LoadRange(int32_t start, int32_t end);
  // Puts the cursor on the first line of the range that begins with the code.
  bool SeekCode(const char* code);
  // Appends the texts of the lines at the cursor that begin with the code
  // key, skipping skip of them; returns the lines met, counted up to max + 1.
  int32_t FillCandidates(CCandidateList* list, int32_t skip, int32_t max);
  // Appends up to ten follow-on texts of key found in the range buffer.
  void FillAssociations(CCandidateList* list, const char* key);
  void Close();
  void FreeRange();

  char* rangeBuffer;       // owned; the last range read and a NUL
  uint32_t rangeLength;    // bytes in rangeBuffer before its NUL
  PlatformHandle file;     // InvalidFileHandle() when none is open
  char* cursor;            // inside rangeBuffer, or null
  char codeKey[kMaxCodeLetters + 1];
};

// Loads the prefix index beside path (its last four characters replaced by
// ".idx") and opens the table. False only for an empty path.
bool OpenCodeTableFiles(const char16_t* path);
