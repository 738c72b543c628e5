#include "ime/engine/code_table.h"

#include <cstdlib>
#include <cstring>

#include "ime/engine/candidate_list.h"
#include "ime/engine/engine_objects.h"
#include "platform/platform.h"

namespace {

const int kMaxPathUnits = 260;
const int kMaxNumberChars = 15;  // digits (and blanks, sign) between a key and its line end

// Reads a decimal number the way the index files write it: optional leading
// blanks, an optional sign, digits up to the first other byte. At most
// kMaxNumberChars bytes are looked at. Values beyond 32 bits saturate, so a
// hostile file can only produce an offset that no range check accepts.
int32_t ParseOffset(const char* p, const char* limit) {
  if (limit - p > kMaxNumberChars) limit = p + kMaxNumberChars;
  while (p < limit && *p == ' ') ++p;
  bool negative = false;
  if (p < limit && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  int64_t value = 0;
  while (p < limit && *p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    if (value > INT32_MAX) value = INT32_MAX;
    ++p;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

size_t Utf16Length(const char16_t* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// Loads a whole file with a NUL after it. Returns null when the file cannot
// be opened, sized or allocated. A short read leaves zeros in the rest.
char* LoadWholeFile(const char16_t* path, uint32_t share, uint32_t* length) {
  PlatformHandle file = OpenExistingForRead(path, share);
  if (file == InvalidFileHandle()) return nullptr;
  uint32_t size = 0;
  char* text = nullptr;
  if (QueryFileSize(file, &size) && size < UINT32_MAX) {
    text = static_cast<char*>(calloc(size_t(size) + 1, 1));
    if (text != nullptr) {
      uint32_t got = 0;
      if (!ReadFileBytes(file, text, size, &got)) got = 0;
      if (length != nullptr) *length = got;
    }
  }
  CloseFileHandle(file);
  return text;
}

}  // namespace

// ---- CIndexFiles -------------------------------------------------------------

CIndexFiles::CIndexFiles() : associationText(nullptr), prefixText(nullptr) {}

CIndexFiles::~CIndexFiles() { FreeAll(); }

void CIndexFiles::FreeAll() {
  free(associationText);
  associationText = nullptr;
  free(prefixText);
  prefixText = nullptr;
}

bool CIndexFiles::LoadPrefixIndex(const char16_t* path) {
  free(prefixText);
  prefixText = LoadWholeFile(path, kShareNone, nullptr);
  return prefixText != nullptr;
}

bool CIndexFiles::FindPrefixRange(const char* code, int32_t* start, int32_t* end) const {
  if (prefixText == nullptr || code == nullptr || code[0] == 0) return false;
  char key[4] = {code[0], code[1] != 0 ? code[1] : ' ', ' ', 0};
  const char* hit = strstr(prefixText, key);
  if (hit != nullptr) {
    const char* number = hit + 3;
    const char* lf = strchr(number, '\n');
    if (lf != nullptr) {
      *start = ParseOffset(number, lf);
      const char* next = lf + 1;
      if (*next != 0) {
        // Skip the next line's key (three bytes, unless the text ends first).
        for (int i = 0; i < 3 && *next != 0; ++i) ++next;
        const char* nextLf = strchr(next, '\n');
        if (nextLf != nullptr) *end = ParseOffset(next, nextLf);
      }
    }
  }
  return *start != -1;
}

// ---- CCodeTable ----------------------------------------------------------------

CCodeTable::CCodeTable()
    : rangeBuffer(nullptr), rangeLength(0), file(InvalidFileHandle()), cursor(nullptr), codeKey{} {}

CCodeTable::~CCodeTable() {
  Close();
  FreeRange();
}

void CCodeTable::Close() {
  if (file != InvalidFileHandle()) CloseFileHandle(file);
  file = InvalidFileHandle();
}

void CCodeTable::FreeRange() {
  free(rangeBuffer);
  rangeBuffer = nullptr;
  rangeLength = 0;
  cursor = nullptr;  // the cursor points into the buffer
}

bool CCodeTable::Open(const char16_t* path) {
  Close();
  file = OpenExistingForRead(path, kShareRead);
  return file != InvalidFileHandle();
}

bool CCodeTable::LoadRange(int32_t start, int32_t end) {
  FreeRange();
  uint32_t size = 0;
  if (!QueryFileSize(file, &size)) return false;
  // A start before the file or after the end of the range reads nothing.
  if (start < 0 || uint32_t(start) > size) return false;
  uint32_t last = (end == -1 || end < 0 || uint32_t(end) > size) ? size : uint32_t(end);
  if (last < uint32_t(start)) return false;
  if (!SeekFileTo(file, uint32_t(start))) return false;
  uint32_t want = last - uint32_t(start);
  rangeBuffer = static_cast<char*>(malloc(size_t(want) + 1));
  if (rangeBuffer == nullptr) return false;
  uint32_t got = 0;
  bool ok = ReadFileBytes(file, rangeBuffer, want, &got) && got == want;
  // Whatever arrived (never more than asked for) stays terminated.
  rangeBuffer[got] = 0;
  rangeLength = got;
  return ok;
}

bool CCodeTable::SeekCode(const char* code) {
  cursor = nullptr;
  if (rangeBuffer == nullptr) return false;
  size_t n = 0;
  while (n < size_t(kMaxCodeLetters) && code[n] != 0) {
    codeKey[n] = code[n];
    ++n;
  }
  codeKey[n] = 0;
  if (n >= 3 && strncmp(rangeBuffer, codeKey, n) != 0) {
    char needle[kMaxCodeLetters + 2];
    needle[0] = '\n';
    memcpy(needle + 1, codeKey, n + 1);
    const char* hit = strstr(rangeBuffer, needle);
    if (hit == nullptr) return false;
    cursor = const_cast<char*>(hit + 1);
  } else {
    cursor = rangeBuffer;
  }
  return true;
}

int32_t CCodeTable::FillCandidates(CCandidateList* list, int32_t skip, int32_t max) {
  char* p = cursor;
  if (p == nullptr) return 0;
  int32_t i = 0;
  size_t keyLength = strlen(codeKey);
  while (*p != 0) {
    if (strncmp(p, codeKey, keyLength) != 0) break;
    const char* lf = strchr(p, '\n');
    if (lf == nullptr) break;
    const char* blank = static_cast<const char*>(memchr(p, ' ', size_t(lf - p)));
    if (blank == nullptr) break;
    const char* text = blank + 1;
    const char* textEnd = lf;
    if (textEnd > text && textEnd[-1] == '\r') --textEnd;
    if (skip > 0) {
      --skip;
    } else {
      ++i;
      if (i > max) break;
      // A text longer than a candidate can hold is skipped rather than cut,
      // so that no truncated word is ever offered; it still counts as a line.
      size_t length = size_t(textEnd - text);
      if (length <= size_t(kCandidateGbkBytes)) {
        char gbk[kCandidateGbkBytes + 1];
        memcpy(gbk, text, length);
        gbk[length] = 0;
        list->Append(gbk);
      }
    }
    p = const_cast<char*>(lf);
    while (*p == '\r' || *p == '\n') ++p;
  }
  return i;
}

// ---- Opening -----------------------------------------------------------------------

bool OpenCodeTableFiles(const char16_t* path) {
  if (path == nullptr || path[0] == 0) return false;
  size_t length = Utf16Length(path);
  // The index path is formed only for a path the device can hold; otherwise
  // no index is loaded and every lookup finds nothing.
  if (length > 4 && length < size_t(kMaxPathUnits)) {
    char16_t indexPath[kMaxPathUnits + 4];
    memcpy(indexPath, path, (length - 4) * sizeof(char16_t));
    const char16_t ext[] = u".idx";
    memcpy(indexPath + length - 4, ext, sizeof(ext));
    IndexFiles.LoadPrefixIndex(indexPath);
  } else {
    IndexFiles.LoadPrefixIndex(u"");
  }
  CodeTable.Open(path);
  return true;
}
