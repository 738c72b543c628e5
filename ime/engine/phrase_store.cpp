#include "ime/engine/phrase_store.h"

#include <cstring>
#include <new>

#include "ime/engine/freq_store.h"
#include "platform/platform.h"

CPhraseStore PhraseStore;

namespace {

const char16_t kPhrasePath[] = u"\\Windows\\TekaPhrase.idx";
const char16_t kPhraseTempPath[] = u"\\Windows\\TekaPhrase.tmp";
const uint16_t kNoRecord = 0xFFFF;

uint32_t Hash(const char* code, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(code[i])) * 16777619u;
  return h & (kPhraseSlots - 1);
}

// The length of the well-formed record at p (up to end): 1 to kPhraseMaxCode
// letters, a blank, 1 to kPhraseMaxText bytes that are no line end or NUL, an
// LF. 0 when it is not one; *codeLength its letters.
size_t RecordAt(const char* p, const char* end, size_t* codeLength) {
  size_t n = 0;
  while (p + n < end && p[n] >= 'a' && p[n] <= 'z') ++n;
  if (n == 0 || n > size_t(kPhraseMaxCode) || p + n >= end || p[n] != ' ') return 0;
  size_t t = 0;
  const char* text = p + n + 1;
  while (text + t < end && text[t] != '\n' && text[t] != '\r' && text[t] != 0) ++t;
  if (t == 0 || t > size_t(kPhraseMaxText) || text + t >= end || text[t] != '\n') return 0;
  *codeLength = n;
  return n + 1 + t + 1;
}

}  // namespace

CPhraseStore::CPhraseStore() : buffer(nullptr), length(0), slots(nullptr), dirty(false), longest(0) {}

CPhraseStore::~CPhraseStore() { Unload(); }

int32_t CPhraseStore::Slot(const char* code, size_t n) const {
  uint32_t s = Hash(code, n);
  for (int probes = 0; probes < kPhraseSlots; ++probes) {
    uint16_t at = slots[s];
    if (at == kNoRecord) return int32_t(s);
    if (length - at > int32_t(n) && memcmp(buffer + at, code, n) == 0 && buffer[at + n] == ' ') return int32_t(s);
    s = (s + 1) & (kPhraseSlots - 1);
  }
  return -1;
}

void CPhraseStore::Index() {
  for (int i = 0; i < kPhraseSlots; ++i) slots[i] = kNoRecord;
  longest = 0;
  size_t n = 0;
  for (int32_t at = 0; at < length;) {
    size_t r = RecordAt(buffer + at, buffer + length, &n);
    if (r == 0) break;  // the buffer holds only whole records
    int32_t s = Slot(buffer + at, n);
    if (s >= 0) slots[s] = uint16_t(at);  // a later record of a code wins
    if (n > longest) longest = n;
    at += int32_t(r);
  }
}

void CPhraseStore::Load() {
  if (buffer != nullptr) return;
  char* data = new (std::nothrow) char[kPhraseStoreBytes + 1];
  char* file = new (std::nothrow) char[kPhraseStoreBytes + 1];
  uint16_t* index = new (std::nothrow) uint16_t[kPhraseSlots];
  if (data == nullptr || file == nullptr || index == nullptr) {
    delete[] data;
    delete[] file;
    delete[] index;
    return;
  }
  buffer = data;
  slots = index;
  length = 0;
  dirty = false;
  uint32_t got = 0, size = 0;
  bool trimmed = false;
  PlatformHandle f = OpenExistingForRead(kPhrasePath, kShareRead);
  if (f != InvalidFileHandle()) {
    // A file larger than the store: only its last part, the newest records.
    if (QueryFileSize(f, &size) && size > uint32_t(kPhraseStoreBytes)) {
      trimmed = SeekFileTo(f, size - uint32_t(kPhraseStoreBytes));
      if (!trimmed) size = 0;
    }
    if (size > 0 && !ReadFileBytes(f, file, kPhraseStoreBytes, &got)) got = 0;
    CloseFileHandle(f);
  }
  // Copy the well-formed records; a damaged one is skipped up to its line end.
  const char* p = file;
  const char* end = file + got;
  if (trimmed) {
    // The first line may have been cut.
    while (p < end && *p != '\n') ++p;
    if (p < end) ++p;
  }
  size_t n = 0;
  while (p < end) {
    size_t r = RecordAt(p, end, &n);
    if (r == 0) {
      dirty = true;
      while (p < end && *p != '\n') ++p;
      if (p < end) ++p;
      continue;
    }
    memcpy(buffer + length, p, r);
    length += int32_t(r);
    p += r;
  }
  if (trimmed) dirty = true;
  delete[] file;
  Index();
}

const char* CPhraseStore::Find(const char* code, size_t n, size_t* textLength) const {
  if (buffer == nullptr || n == 0 || n > longest) return nullptr;
  int32_t s = Slot(code, n);
  if (s < 0 || slots[s] == kNoRecord) return nullptr;
  const char* text = buffer + slots[s] + n + 1;
  size_t t = 0;
  while (text[t] != '\n') ++t;  // every record in the buffer ends with one
  *textLength = t;
  return text;
}

void CPhraseStore::Learn(const char* code, const char* text) {
  if (buffer == nullptr) return;
  size_t n = 0, t = 0;
  while (code[n] != 0 && n <= size_t(kPhraseMaxCode)) {
    if (code[n] < 'a' || code[n] > 'z') return;
    ++n;
  }
  while (text[t] != 0 && t <= size_t(kPhraseMaxText)) {
    if (text[t] == '\n' || text[t] == '\r') return;
    ++t;
  }
  if (n == 0 || n > size_t(kPhraseMaxCode) || t == 0 || t > size_t(kPhraseMaxText)) return;
  // The older record of the code goes; the new one is the newest, at the end.
  int32_t s = Slot(code, n);
  if (s >= 0 && slots[s] != kNoRecord) {
    int32_t at = slots[s];
    size_t ignored = 0;
    int32_t r = int32_t(RecordAt(buffer + at, buffer + length, &ignored));
    memmove(buffer + at, buffer + at + r, size_t(length - at - r));
    length -= r;
  }
  int32_t need = int32_t(n + 1 + t + 1);
  // The oldest records make room.
  int32_t drop = 0;
  size_t ignored = 0;
  while (length - drop + need > kPhraseStoreBytes && drop < length) {
    size_t r = RecordAt(buffer + drop, buffer + length, &ignored);
    if (r == 0) {
      drop = length;
      break;
    }
    drop += int32_t(r);
  }
  memmove(buffer, buffer + drop, size_t(length - drop));
  length -= drop;
  memcpy(buffer + length, code, n);
  buffer[length + n] = ' ';
  memcpy(buffer + length + n + 1, text, t);
  buffer[length + n + 1 + t] = '\n';
  length += need;
  dirty = true;
  Index();
}

void CPhraseStore::Save() {
  if (buffer == nullptr || !dirty) return;
  if (WriteFileInOneStep(kPhraseTempPath, kPhrasePath, buffer, uint32_t(length), kShareNone)) dirty = false;
}

void CPhraseStore::Unload() {
  if (buffer == nullptr) return;
  Save();
  delete[] buffer;
  delete[] slots;
  buffer = nullptr;
  slots = nullptr;
  length = 0;
  longest = 0;
  dirty = false;
}
