// The first-candidate frequency store \windows\TekaFreq.idx: records
// LF code blank digit, kept in one fixed 40960-byte buffer while loaded.
#pragma once

#include <cstdint>

const int kFreqBufferBytes = 40960;
// Slots of the store's code index: a power of two above the most records
// the buffer can hold (a record takes at least 4 bytes).
const int kFreqIndexSlots = 16384;

class CFreqStore {
 public:
  CFreqStore();
  ~CFreqStore();  // saves and frees when loaded

  // Loads the file (creating an empty one when absent). Stays unloaded on failure.
  void Load();
  // The recorded index 0..9, -1 without a record, 0 when not loaded.
  int32_t Lookup(const char* code) const;
  // Records index (1..9) for the code, or clears it when it is already recorded.
  void Toggle(const char* code, int32_t index);
  // Writes the text and its NUL back to the file, unless the file held more
  // than the buffer could (it is then left as it is). A written file clears
  // changed; a failed write leaves it set, for the next save to try again.
  void Save();
  // Saves (when loaded) and frees the buffer.
  void Unload();

  char* buffer;    // owned, kFreqBufferBytes, or null when not loaded
  int32_t length;  // text bytes before the first NUL
  // Owned with the buffer, kFreqIndexSlots: for each record, the position of
  // its LF in the text, in a slot found by hashing its code (open addressing,
  // kFreqNoRecord where empty), so a lookup costs the code's length, not the
  // store's.
  uint16_t* slots;
  // The file's text did not fit the buffer: only its whole records up to the
  // buffer's end are loaded, and the save leaves the file alone.
  bool partial;
  // A toggle changed the text since it was loaded or last written.
  bool changed;
};

// Writes n bytes to the file temp, then puts temp in path's place in one step,
// so a reader finds the old file or the new one, never a torn one. The engine's
// stores save through it. False on any failure, with path as it was and temp
// removed.
bool WriteFileInOneStep(const char16_t* temp, const char16_t* path, const void* bytes, uint32_t n, uint32_t share);
