// The first-candidate frequency store \windows\TekaFreq.idx: records
// LF code blank digit, kept in one fixed 40960-byte buffer while loaded.
#pragma once

#include <cstdint>

const int kFreqBufferBytes = 40960;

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
  // Writes the text and its NUL back to the file.
  void Save();
  // Saves (when loaded) and frees the buffer.
  void Unload();

  char* buffer;    // owned, kFreqBufferBytes, or null when not loaded
  int32_t length;  // text bytes before the first NUL
};
