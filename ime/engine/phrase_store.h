// The learned phrases \Windows\TekaPhrase.idx: texts the user put together
// from two or more picks within one spelling, each kept for its spelling so
// that the spelling offers it first next time. Records "code blank GBK LF",
// oldest first, in one fixed buffer; when a new record does not fit, the
// oldest ones make room.
#pragma once

#include <cstddef>
#include <cstdint>

const int kPhraseStoreBytes = 16384;
const int kPhraseSlots = 4096;  // a power of two above the most records that fit
const int kPhraseMaxCode = 63;
const int kPhraseMaxText = 63;  // GBK bytes

class CPhraseStore {
 public:
  CPhraseStore();
  ~CPhraseStore();

  // Loads the file. Records that are not well formed are dropped, and of a
  // file larger than the store only its newest records are kept; the file
  // is then rewritten at the next save. Without a file the store is empty.
  void Load();
  // The learned text (GBK, *length bytes, not terminated) of the code
  // (length letters), or null.
  const char* Find(const char* code, size_t length, size_t* textLength) const;
  // Learns text (NUL-terminated GBK) for code (NUL-terminated letters),
  // replacing an older record of the code. Ignored when either does not fit
  // a record or the store is not loaded.
  void Learn(const char* code, const char* text);
  // Writes the store back when it changed: to a temporary file first, then
  // moved over the old one, so the file is never torn.
  void Save();
  // Saves and frees.
  void Unload();
  bool IsLoaded() const { return buffer != nullptr; }

  char* buffer;      // owned, kPhraseStoreBytes, or null when not loaded
  int32_t length;    // bytes of records
  uint16_t* slots;   // owned, kPhraseSlots: record offsets by the hash of their code
  bool dirty;        // changed since loaded or saved
  size_t longest;    // letters of the longest code stored

 private:
  void Index();
  int32_t Slot(const char* code, size_t length) const;
};

extern CPhraseStore PhraseStore;
