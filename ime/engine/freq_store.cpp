// The first-candidate frequency store. The text in the buffer is a string of
// records "\n" code " " digit; lookups and toggles search it for the key
// "\n" code " " and edit the digit in place, so the text grows only by new
// codes. The file is read once at load and written back once at unload.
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

const int kFreqLoadBytes = kFreqBufferBytes - 1;  // room for the final NUL
const int kFreqKeyBytes = kMaxCodeLetters + 2;    // LF, code, blank

// Forms "\n" code " " in key (kFreqKeyBytes + 1). Codes longer than the
// composition can hold are cut to kMaxCodeLetters letters. Returns the key's
// length, or 0 for an empty code, which can have no record.
int FormKey(const char* code, char* key) {
  int n = 0;
  key[n++] = '\n';
  while (n - 1 < kMaxCodeLetters && code[n - 1] != 0) {
    key[n] = code[n - 1];
    ++n;
  }
  if (n == 1) return 0;
  key[n++] = ' ';
  key[n] = 0;
  return n;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the position in the text (length bytes of buffer) of the digit of
// the code's record, or -1. A record counts only when its key is followed by
// a digit within the text; key occurrences followed by anything else (a
// damaged or hostile file) are skipped, so they are neither reported nor
// edited, and a toggle makes a proper record at the end. In a file this
// store wrote, the record is always the key's first occurrence.
int32_t FindDigit(const char* buffer, int32_t length, const char* code) {
  char key[kFreqKeyBytes + 1];
  int keyLength = FormKey(code, key);
  if (keyLength == 0) return -1;
  for (int32_t pos = 0; pos + keyLength < length; ++pos) {
    if (buffer[pos] == '\n' && memcmp(buffer + pos, key, size_t(keyLength)) == 0 &&
        IsDigit(buffer[pos + keyLength])) {
      return pos + keyLength;
    }
  }
  return -1;
}

}  // namespace

CFreqStore::CFreqStore() : buffer(nullptr), length(0) {}

CFreqStore::~CFreqStore() { Unload(); }

void CFreqStore::Load() {
  if (buffer != nullptr) return;
  PlatformHandle file = OpenAlwaysForRead(kFreqPath, kShareRead);
  if (file == InvalidFileHandle()) return;
  char* data = new (std::nothrow) char[kFreqBufferBytes];
  if (data == nullptr) {
    CloseFileHandle(file);
    return;
  }
  memset(data, 0, kFreqBufferBytes);
  uint32_t size = 0;
  uint32_t want = kFreqLoadBytes;
  if (QueryFileSize(file, &size) && size < want) want = size;
  uint32_t got = 0;
  bool ok = ReadFileBytes(file, data, want, &got) && got == want;
  CloseFileHandle(file);
  if (!ok) {
    delete[] data;
    return;
  }
  buffer = data;
  // The text ends at the first NUL (the buffer's last byte is always one).
  // Whatever a damaged file had after it is cleared, so the buffer holds the
  // text followed by NULs only.
  length = int32_t(strlen(buffer));
  memset(buffer + length, 0, size_t(kFreqBufferBytes - length));
}

int32_t CFreqStore::Lookup(const char* code) const {
  if (buffer == nullptr) return 0;
  int32_t digit = FindDigit(buffer, length, code);
  return digit < 0 ? -1 : buffer[digit] - '0';
}

void CFreqStore::Toggle(const char* code, int32_t index) {
  if (buffer == nullptr || index < 1 || index > 9) return;
  char mark = char('0' + index);
  int32_t digit = FindDigit(buffer, length, code);
  if (digit >= 0) {
    buffer[digit] = buffer[digit] == mark ? '0' : mark;
    return;
  }
  char key[kFreqKeyBytes + 1];
  int keyLength = FormKey(code, key);
  if (keyLength == 0) return;
  // The new record and the text's NUL must stay within the buffer; a full
  // store refuses new codes and keeps every record it has.
  if (length + keyLength + 1 >= kFreqBufferBytes) return;
  memcpy(buffer + length, key, size_t(keyLength));
  buffer[length + keyLength] = mark;
  length += keyLength + 1;
  buffer[length] = 0;
}

void CFreqStore::Save() {
  if (buffer == nullptr) return;
  PlatformHandle file = CreateAlwaysForWrite(kFreqTempPath, kShareWrite);
  if (file == InvalidFileHandle()) return;  // the old file stays as it was
  uint32_t want = uint32_t(length) + 1;      // the text and its NUL
  uint32_t put = 0;
  bool ok = WriteFileBytes(file, buffer, want, &put) && put == want;
  CloseFileHandle(file);
  if (!ok || !ReplaceFileAtomically(kFreqTempPath, kFreqPath)) RemoveFileAt(kFreqTempPath);
}

void CFreqStore::Unload() {
  if (buffer == nullptr) return;
  Save();
  delete[] buffer;
  buffer = nullptr;
  length = 0;
}
