// The first-candidate frequency store. The text in the buffer is a string of
// records "\n" code " " digit; lookups and toggles find a code's record
// through a hash index of the records' positions and edit the digit in
// place, so the text grows only by new codes. The file is read once at load
// and written back once at unload.
#include "ime/engine/freq_store.h"

#include <cstring>
#include <new>

#include "ime/engine/code_table.h"
#include "platform/platform.h"

namespace {

const char16_t kFreqPath[] = u"\\windows\\TekaFreq.idx";
// Written first, then moved onto kFreqPath, so a failed save never leaves a
// torn file behind.
const char16_t kFreqTempPath[] = u"\\windows\\TekaFreq.tmp";

const uint16_t kFreqNoRecord = 0xFFFF;  // above every position in the buffer

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The code's length as records key it: at most kMaxCodeLetters bytes (longer
// codes are cut, as the composition holds no more), 0 for a code that can
// have no record (empty, or holding a blank or LF, which would break the
// record apart).
int KeyLength(const char* code) {
  int n = 0;
  while (n < kMaxCodeLetters && code[n] != 0) {
    if (code[n] == ' ' || code[n] == '\n') return 0;
    ++n;
  }
  return n;
}

uint32_t SlotOf(const char* code, int n) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (int i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(code[i])) * 16777619u;
  return h & (kFreqIndexSlots - 1);
}

// Does the record whose LF lies at pos (within the text of length bytes)
// have exactly this code?
bool RecordHasCode(const char* buffer, int32_t length, int32_t pos, const char* code, int n) {
  return pos + n + 2 < length && memcmp(buffer + pos + 1, code, size_t(n)) == 0 && buffer[pos + 1 + n] == ' ';
}

// The slot holding the code's record, or the empty slot where it would go;
// -1 when the index is full (it never is: it has more slots than records fit).
int32_t FindSlot(const char* buffer, int32_t length, const uint16_t* slots, const char* code, int n) {
  uint32_t slot = SlotOf(code, n);
  for (int probes = 0; probes < kFreqIndexSlots; ++probes) {
    if (slots[slot] == kFreqNoRecord || RecordHasCode(buffer, length, slots[slot], code, n)) return int32_t(slot);
    slot = (slot + 1) & (kFreqIndexSlots - 1);
  }
  return -1;
}

// Indexes every record of the text: an LF, 1 to kMaxCodeLetters bytes of
// code, a blank and a digit. A code met again is left to its first record,
// the one a toggle edits. Other bytes (a damaged or hostile file) are never
// reported or edited; a toggle of their code makes a proper record at the end.
void IndexRecords(const char* buffer, int32_t length, uint16_t* slots) {
  for (int32_t i = 0; i < kFreqIndexSlots; ++i) slots[i] = kFreqNoRecord;
  for (int32_t pos = 0; pos < length; ++pos) {
    if (buffer[pos] != '\n') continue;
    int n = 0;
    while (n <= kMaxCodeLetters && pos + 1 + n < length && buffer[pos + 1 + n] != ' ' && buffer[pos + 1 + n] != '\n') ++n;
    if (n == 0 || n > kMaxCodeLetters || pos + n + 2 >= length || buffer[pos + 1 + n] != ' ' ||
        !IsDigit(buffer[pos + n + 2])) {
      continue;
    }
    int32_t slot = FindSlot(buffer, length, slots, buffer + pos + 1, n);
    if (slot >= 0 && slots[slot] == kFreqNoRecord) slots[slot] = uint16_t(pos);
  }
}

}  // namespace

CFreqStore::CFreqStore() : buffer(nullptr), length(0), slots(nullptr), partial(false), changed(false) {}

CFreqStore::~CFreqStore() { Unload(); }

void CFreqStore::Load() {
  if (buffer != nullptr) return;
  PlatformHandle file = OpenAlwaysForRead(kFreqPath, kShareRead);
  if (file == InvalidFileHandle()) return;
  char* data = new (std::nothrow) char[kFreqBufferBytes];
  uint16_t* index = new (std::nothrow) uint16_t[kFreqIndexSlots];
  if (data == nullptr || index == nullptr) {
    delete[] data;
    delete[] index;
    CloseFileHandle(file);
    return;
  }
  memset(data, 0, kFreqBufferBytes);
  // Up to the whole buffer: a file that fills it with its text and no NUL
  // holds more text than the buffer can keep with its terminator.
  uint32_t size = 0;
  uint32_t want = kFreqBufferBytes;
  if (QueryFileSize(file, &size) && size < want) want = size;
  uint32_t got = 0;
  bool ok = ReadFileBytes(file, data, want, &got) && got == want;
  CloseFileHandle(file);
  if (!ok) {
    delete[] data;
    delete[] index;
    return;
  }
  buffer = data;
  slots = index;
  // The text ends at the first NUL; whatever a damaged file had after it is
  // cleared, so the buffer holds the text followed by NULs only.
  int32_t end = 0;
  while (end < kFreqBufferBytes && buffer[end] != 0) ++end;
  partial = end == kFreqBufferBytes;
  if (partial) {
    // The text goes on beyond the buffer: keep the records up to the last LF
    // within it, so no record is torn, and never write this back.
    while (end > 0 && buffer[end - 1] != '\n') --end;
    if (end > 0) --end;
  }
  length = end;
  memset(buffer + length, 0, size_t(kFreqBufferBytes - length));
  IndexRecords(buffer, length, slots);
}

int32_t CFreqStore::Lookup(const char* code) const {
  if (buffer == nullptr) return 0;
  int n = KeyLength(code);
  if (n == 0) return -1;
  int32_t slot = FindSlot(buffer, length, slots, code, n);
  if (slot < 0 || slots[slot] == kFreqNoRecord) return -1;
  return buffer[slots[slot] + n + 2] - '0';
}

void CFreqStore::Toggle(const char* code, int32_t index) {
  if (buffer == nullptr || index < 1 || index > 9) return;
  int n = KeyLength(code);
  if (n == 0) return;
  int32_t slot = FindSlot(buffer, length, slots, code, n);
  if (slot < 0) return;
  char mark = char('0' + index);
  if (slots[slot] != kFreqNoRecord) {
    char& digit = buffer[slots[slot] + n + 2];
    digit = digit == mark ? '0' : mark;
    changed = true;
    return;
  }
  // The new record ("\n", code, blank, digit) and the text's NUL must stay
  // within the buffer; a full store refuses new codes and keeps every record
  // it has.
  int32_t recordLength = n + 3;
  if (length + recordLength >= kFreqBufferBytes) return;
  buffer[length] = '\n';
  memcpy(buffer + length + 1, code, size_t(n));
  buffer[length + 1 + n] = ' ';
  buffer[length + 2 + n] = mark;
  slots[slot] = uint16_t(length);
  length += recordLength;
  buffer[length] = 0;
  changed = true;
}

void CFreqStore::Save() {
  if (buffer == nullptr || partial) return;
  // The text and its NUL; on failure the old file stays as it was.
  if (WriteFileInOneStep(kFreqTempPath, kFreqPath, buffer, uint32_t(length) + 1, kShareWrite)) changed = false;
}

void CFreqStore::Unload() {
  if (buffer == nullptr) return;
  Save();
  delete[] buffer;
  delete[] slots;
  buffer = nullptr;
  slots = nullptr;
  length = 0;
  partial = false;
  changed = false;
}

bool WriteFileInOneStep(const char16_t* temp, const char16_t* path, const void* bytes, uint32_t n, uint32_t share) {
  PlatformHandle file = CreateAlwaysForWrite(temp, share);
  if (file == InvalidFileHandle()) return false;
  uint32_t put = 0;
  bool ok = n == 0 || (WriteFileBytes(file, bytes, n, &put) && put == n);
  CloseFileHandle(file);
  if (ok && ReplaceFileAtomically(temp, path)) return true;
  RemoveFileAt(temp);
  return false;
}
