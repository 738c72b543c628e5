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

CIndexFiles::CIndexFiles()
    : associationText(nullptr), prefixText(nullptr), assocOrder(nullptr), assocCount(0), assocStride(1), finer(nullptr),
      finerCount(0) {}

CIndexFiles::~CIndexFiles() { FreeAll(); }

void CIndexFiles::FreeAll() {
  free(associationText);
  associationText = nullptr;
  free(prefixText);
  prefixText = nullptr;
  free(assocOrder);
  assocOrder = nullptr;
  assocCount = 0;
  assocStride = 1;
  free(finer);
  finer = nullptr;
  finerCount = 0;
}

namespace {

// A decimal number of 1 to 10 digits that fits 32 bits, ending at a blank or
// a line end; p moves past it. False otherwise.
bool ParseFinerNumber(const char** p, uint32_t* value) {
  const char* q = *p;
  uint64_t v = 0;
  int digits = 0;
  while (*q >= '0' && *q <= '9' && digits < 11) {
    v = v * 10 + uint64_t(*q - '0');
    ++q;
    ++digits;
  }
  if (digits == 0 || digits > 10 || v > UINT32_MAX) return false;
  *value = uint32_t(v);
  *p = q;
  return true;
}

bool ParseLineEnd(const char** p) {
  if (**p == '\r') ++*p;
  if (**p != '\n') return false;
  ++*p;
  return true;
}

}  // namespace

bool CIndexFiles::LoadFinerIndex(const char16_t* path, uint32_t tableSize) {
  free(finer);
  finer = nullptr;
  finerCount = 0;
  uint32_t length = 0;
  char* text = LoadWholeFile(path, kShareRead, &length);
  if (text == nullptr) return false;
  // First line "size N"; then "key start end" lines, keys ascending.
  const char* p = text;
  uint32_t size = 0;
  bool ok = strncmp(p, "size ", 5) == 0;
  if (ok) {
    p += 5;
    ok = ParseFinerNumber(&p, &size) && ParseLineEnd(&p) && size == tableSize;
  }
  uint32_t lines = 0;
  for (const char* q = p; ok && *q != 0; ++q) lines += *q == '\n';
  FinerEntry* entries = nullptr;
  if (ok && lines > 0) entries = static_cast<FinerEntry*>(malloc(size_t(lines) * sizeof(FinerEntry)));
  uint32_t n = 0;
  ok = ok && entries != nullptr;
  while (ok && *p != 0 && n < lines) {
    FinerEntry e;
    for (int k = 0; k < 3; ++k) ok = ok && p[k] >= 'a' && p[k] <= 'z';
    if (!ok) break;
    memcpy(e.key, p, 3);
    p += 3;
    ok = *p == ' ';
    ++p;
    ok = ok && ParseFinerNumber(&p, &e.start) && *p == ' ';
    ++p;
    ok = ok && ParseFinerNumber(&p, &e.end) && ParseLineEnd(&p);
    ok = ok && e.start < e.end && e.end <= tableSize;
    ok = ok && (n == 0 || memcmp(entries[n - 1].key, e.key, 3) < 0);
    if (ok) entries[n++] = e;
  }
  ok = ok && *p == 0 && n > 0 && uint32_t(p - text) == length;
  free(text);
  if (!ok) {
    free(entries);
    return false;
  }
  finer = entries;
  finerCount = n;
  return true;
}

bool CIndexFiles::FindFinerRange(const char* code, uint32_t* start, uint32_t* end) const {
  if (finer == nullptr || code == nullptr || code[0] == 0 || code[1] == 0 || code[2] == 0) return false;
  uint32_t low = 0, high = finerCount;
  while (low < high) {
    uint32_t mid = low + (high - low) / 2;
    int c = memcmp(finer[mid].key, code, 3);
    if (c == 0) {
      *start = finer[mid].start;
      *end = finer[mid].end;
      return true;
    }
    if (c < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return false;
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

namespace {

// The held range is read in pieces of this size, as far as a lookup needs,
// so that a big block costs only what its first page lies in.
const uint32_t kReadPiece = 8192;

void ForgetSeeks(char* seekCode, uint32_t* seekPos) {
  seekCode[0] = 0;
  for (int i = 0; i <= kMaxCodeLetters; ++i) seekPos[i] = kSeekUnknown;
}

}  // namespace

CCodeTable::CCodeTable()
    : rangeBuffer(nullptr),
      rangeLength(0),
      file(InvalidFileHandle()),
      cursor(nullptr),
      codeKey{},
      rangeTotal(0),
      rangeStart(0),
      rangeReusable(false),
      rangeFailed(false),
      windowStart{},
      windowEnd{},
      nextWindow(0),
      lastPieceBytes(0),
      seekCode{},
      seekPos{} {
  ForgetSeeks(seekCode, seekPos);
}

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
  rangeTotal = 0;
  rangeStart = 0;
  rangeReusable = false;
  rangeFailed = false;
  for (int w = 0; w < kRangeWindows; ++w) windowStart[w] = windowEnd[w] = 0;
  nextWindow = 0;
  cursor = nullptr;  // the cursor points into the buffer
  ForgetSeeks(seekCode, seekPos);
}

void CCodeTable::SetAside(HeldRange* saved) {
  saved->buffer = rangeBuffer;
  saved->length = rangeLength;
  saved->total = rangeTotal;
  saved->start = rangeStart;
  saved->reusable = rangeReusable;
  saved->failed = rangeFailed;
  memcpy(saved->windowStart, windowStart, sizeof(windowStart));
  memcpy(saved->windowEnd, windowEnd, sizeof(windowEnd));
  saved->nextWindow = nextWindow;
  saved->cursor = cursor;
  memcpy(saved->seekCode, seekCode, sizeof(seekCode));
  memcpy(saved->seekPos, seekPos, sizeof(seekPos));
  rangeBuffer = nullptr;
  FreeRange();
}

void CCodeTable::PutBack(const HeldRange& saved) {
  FreeRange();
  rangeBuffer = saved.buffer;
  rangeLength = saved.length;
  rangeTotal = saved.total;
  rangeStart = saved.start;
  rangeReusable = saved.reusable;
  rangeFailed = saved.failed;
  memcpy(windowStart, saved.windowStart, sizeof(windowStart));
  memcpy(windowEnd, saved.windowEnd, sizeof(windowEnd));
  nextWindow = saved.nextWindow;
  cursor = saved.cursor;
  memcpy(seekCode, saved.seekCode, sizeof(seekCode));
  memcpy(seekPos, saved.seekPos, sizeof(seekPos));
}

bool CCodeTable::Open(const char16_t* path) {
  // The page on show may still be read on (paging) after the table is
  // opened again: finish its range from the file it came from, and never
  // take it for a range of the new one.
  if (rangeBuffer != nullptr && rangeReusable) {
    while (rangeLength < rangeTotal && ReadEnd(rangeLength) > 0) {
    }
    rangeReusable = false;
  }
  Close();
  file = OpenExistingForRead(path, kShareRead);
  return file != InvalidFileHandle();
}

bool CCodeTable::ReadPieceAt(uint32_t at, uint32_t limit) {
  if (rangeBuffer == nullptr || !rangeReusable || rangeFailed || at >= limit || limit > rangeTotal) return false;
  uint32_t want = limit - at;
  if (want > kReadPiece) want = kReadPiece;
  uint32_t got = 0;
  // The association step may have moved the file pointer: place it each time.
  if (!SeekFileTo(file, rangeStart + at) || !ReadFileBytes(file, rangeBuffer + at, want, &got)) got = 0;
  if (got > want) got = 0;
  // A short read ends the range where it stopped.
  if (got != want) rangeFailed = true;
  lastPieceBytes = got;
  return got > 0;
}

uint32_t CCodeTable::ReadEnd(uint32_t offset) {
  for (;;) {
    if (offset < rangeLength) return rangeLength;
    for (int w = 0; w < kRangeWindows; ++w) {
      if (offset >= windowStart[w] && offset < windowEnd[w]) return windowEnd[w];
    }
    if (offset >= rangeTotal) return 0;
    // What is read grows up to the next part already read, and joins it.
    uint32_t limit = rangeTotal;
    for (int w = 0; w < kRangeWindows; ++w) {
      if (windowEnd[w] > windowStart[w] && windowStart[w] > offset && windowStart[w] < limit) limit = windowStart[w];
    }
    if (offset == rangeLength) {
      if (!ReadPieceAt(rangeLength, limit)) return 0;
      rangeLength += lastPieceBytes;
      for (int w = 0; w < kRangeWindows; ++w) {
        if (windowEnd[w] > windowStart[w] && windowStart[w] <= rangeLength) {
          if (windowEnd[w] > rangeLength) rangeLength = windowEnd[w];
          windowStart[w] = windowEnd[w] = 0;
        }
      }
      rangeBuffer[rangeLength] = 0;
      continue;
    }
    int grow = -1;
    for (int w = 0; w < kRangeWindows; ++w) {
      if (windowEnd[w] > windowStart[w] && offset == windowEnd[w]) grow = w;
    }
    if (grow < 0) {
      // Somewhere not yet read: a window of its own starts there, in a free
      // place or in the place of the window opened longest ago.
      for (int w = 0; w < kRangeWindows && grow < 0; ++w) {
        if (windowEnd[w] == windowStart[w]) grow = w;
      }
      if (grow < 0) grow = nextWindow;
      nextWindow = (grow + 1) % kRangeWindows;
      windowStart[grow] = windowEnd[grow] = offset;
    }
    if (!ReadPieceAt(windowEnd[grow], limit)) {
      if (windowEnd[grow] == windowStart[grow]) windowStart[grow] = windowEnd[grow] = 0;
      return 0;
    }
    windowEnd[grow] += lastPieceBytes;
    for (int w = 0; w < kRangeWindows; ++w) {
      if (w != grow && windowEnd[w] > windowStart[w] && windowStart[w] <= windowEnd[grow]) {
        if (windowEnd[w] > windowEnd[grow]) windowEnd[grow] = windowEnd[w];
        windowStart[w] = windowEnd[w] = 0;
      }
    }
  }
}

bool CCodeTable::HoldRange(int32_t start, int32_t end) {
  uint32_t size = 0;
  if (!QueryFileSize(file, &size)) {
    FreeRange();
    return false;
  }
  // A start before the file or after the end of the range reads nothing.
  if (start < 0 || uint32_t(start) > size) {
    FreeRange();
    return false;
  }
  uint32_t last = (end == -1 || end < 0 || uint32_t(end) > size) ? size : uint32_t(end);
  if (last < uint32_t(start)) {
    FreeRange();
    return false;
  }
  uint32_t want = last - uint32_t(start);
  // The same range of the same open file: keep what was read (the file is
  // shared for reading only, so it cannot have changed).
  if (rangeBuffer != nullptr && rangeReusable && !rangeFailed && rangeStart == uint32_t(start) &&
      rangeTotal == want) {
    cursor = nullptr;
    return true;
  }
  FreeRange();
  rangeBuffer = static_cast<char*>(malloc(size_t(want) + 1));
  if (rangeBuffer == nullptr) return false;
  rangeBuffer[0] = 0;
  rangeStart = uint32_t(start);
  rangeTotal = want;
  rangeReusable = true;
  if (want == 0) return true;
  return ReadUpTo(0);
}

uint32_t CCodeTable::FindByte(char c, uint32_t from, uint32_t limit) {
  uint32_t p = from;
  while (p < limit) {
    uint32_t end = ReadEnd(p);
    if (end <= p) return limit;
    uint32_t stop = end < limit ? end : limit;
    const void* hit = memchr(rangeBuffer + p, c, size_t(stop - p));
    if (hit != nullptr) return uint32_t(static_cast<const char*>(hit) - rangeBuffer);
    p = stop;
  }
  return limit;
}

bool CCodeTable::LoadRange(int32_t start, int32_t end) {
  if (!HoldRange(start, end)) return false;
  while (rangeLength < rangeTotal && ReadEnd(rangeLength) > 0) {
  }
  return !rangeFailed && rangeLength == rangeTotal;
}

namespace {

// The end of the bytes read without a gap from p, reading until at least
// want of them are there (or no more can be).
uint32_t ReadFrom(CCodeTable* t, uint32_t p, uint32_t want) {
  uint32_t end = t->ReadEnd(p);
  while (end > p && end - p < want) {
    uint32_t more = t->ReadEnd(end);
    if (more <= end) break;
    end = more;
  }
  return end;
}

// Whether the n bytes at p are key, reading them first.
bool BeginsWith(CCodeTable* t, uint32_t p, const char* key, size_t n) {
  if (n == 0) return true;
  uint32_t end = ReadFrom(t, p, uint32_t(n));
  if (end <= p || end - p < n) return false;
  return memcmp(t->rangeBuffer + p, key, n) == 0;
}

// Outcome of looking through bytes for an LF followed by the key.
enum ScanResult { kScanFound, kScanNone, kScanMore, kScanPastLimit };

typedef uintptr_t Word;

// The bytes of w that are LF, as their top bits: exact, no carry from one
// byte into the next.
inline Word LfBytes(Word w) {
  const Word low7 = ~Word(0) / 0xFF * 0x7F;
  Word v = w ^ (~Word(0) / 0xFF * '\n');
  return ~(((v & low7) + low7) | v) & ~low7;
}

// The index in memory order of the first byte marked in a non-zero mask.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first marked byte is the lowest one");
inline uint32_t FirstMarkedByte(Word m) {
  if (sizeof(Word) == 8) return uint32_t(__builtin_ctzll(static_cast<unsigned long long>(m))) / 8;
  return uint32_t(__builtin_ctz(static_cast<unsigned int>(m))) / 8;
}

// What the line after the LF at p gives.
inline ScanResult CheckLine(const char* text, uint32_t p, uint32_t e, uint32_t limit, const char* key, size_t n,
                            uint32_t* at) {
  uint32_t line = p + 1;
  if (line >= limit) return kScanPastLimit;
  if (e - line < n) {
    *at = p;
    return kScanMore;
  }
  size_t k = 0;
  while (k < n && text[line + k] == key[k]) ++k;
  if (k < n) return kScanNone;
  *at = line;
  return kScanFound;
}

// Looks at every LF in [q, e) in order: the line after it begins with the
// key (kScanFound, *at the line's offset), starts at or after limit
// (kScanPastLimit), or runs past e before the key could be compared
// (kScanMore, *at the LF's offset). kScanNone when no LF there matched.
// A word of bytes at a time, each LF found from the word's mask, and no
// library call per line: every line of a block shares its first letters.
ScanResult ScanForLine(const char* text, uint32_t q, uint32_t e, uint32_t limit, const char* key, size_t n,
                       uint32_t* at) {
  uint32_t p = q;
  while (p < e && reinterpret_cast<uintptr_t>(text + p) % sizeof(Word) != 0) {
    if (text[p] == '\n') {
      ScanResult r = CheckLine(text, p, e, limit, key, n, at);
      if (r != kScanNone) return r;
    }
    ++p;
  }
  for (; e - p >= sizeof(Word) && p < e; p += uint32_t(sizeof(Word))) {
    Word w;
    memcpy(&w, text + p, sizeof(w));
    for (Word m = LfBytes(w); m != 0; m &= m - 1) {
      ScanResult r = CheckLine(text, p + FirstMarkedByte(m), e, limit, key, n, at);
      if (r != kScanNone) return r;
    }
  }
  for (; p < e; ++p) {
    if (text[p] == '\n') {
      ScanResult r = CheckLine(text, p, e, limit, key, n, at);
      if (r != kScanNone) return r;
    }
  }
  return kScanNone;
}

// The first line that starts at or after from and before limit and begins
// with the n bytes of key, as an offset into the range, from being a line
// start; kSeekMissing when none does. Reads on piece by piece.
uint32_t FindLineFrom(CCodeTable* t, uint32_t from, uint32_t limit, const char* key, size_t n) {
  if (from >= limit) return kSeekMissing;
  if (BeginsWith(t, from, key, n)) return from;
  uint32_t pos = from;  // where the look for the next LF goes on
  for (;;) {
    uint32_t end = ReadFrom(t, from, pos + uint32_t(n) + 1 - from);
    if (end <= pos) return kSeekMissing;
    uint32_t at = 0;
    ScanResult r = ScanForLine(t->rangeBuffer, pos, end, limit, key, n, &at);
    if (r == kScanFound) return at;
    if (r == kScanPastLimit) return kSeekMissing;
    if (r == kScanMore) {
      // The key runs past what is read: read on and look at that line again.
      if (ReadFrom(t, from, at + uint32_t(n) + 1 - from) < at + n + 1) return kSeekMissing;
      pos = at;
    } else {
      pos = end;
    }
  }
}

}  // namespace

bool CCodeTable::FinerBounds(const char* code, uint32_t* low, uint32_t* high) {
  *low = 0;
  *high = rangeTotal;
  uint32_t from = 0, to = 0;
  if (!IndexFiles.FindFinerRange(code, &from, &to)) return false;
  if (from < rangeStart || to > rangeStart + rangeTotal || from >= to) return false;
  from -= rangeStart;
  to -= rangeStart;
  // The range must begin a line that begins with the three letters;
  // otherwise the finer index does not fit this table and is passed over.
  if (from > 0) {
    uint32_t end = ReadFrom(this, from - 1, 4);
    if (end < from + 3 || rangeBuffer[from - 1] != '\n') return false;
  }
  if (!BeginsWith(this, from, code, 3)) return false;
  *low = from;
  *high = to;
  return true;
}

bool CCodeTable::PastFinerBlock(uint32_t p, uint32_t* past) {
  if (ReadFrom(this, p, 4) < p + 4) return false;
  const char* line = rangeBuffer + p;
  for (int k = 0; k < 3; ++k) {
    if (line[k] < 'a' || line[k] > 'z') return false;
  }
  uint32_t from = 0, to = 0;
  if (!IndexFiles.FindFinerRange(line, &from, &to)) return false;
  if (from != rangeStart + p || to <= from || to > rangeStart + rangeTotal) return false;
  uint32_t end = to - rangeStart;
  // The range must end a line; otherwise the index does not fit.
  if (!ReadUpTo(end - 1) || rangeBuffer[end - 1] != '\n') return false;
  *past = end;
  return true;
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
  // One- and two-letter codes own their whole range.
  if (n < 3) {
    cursor = rangeBuffer;
    return true;
  }
  // Every line that begins with the code also begins with each of its
  // prefixes, so its first line never lies before the first line of a
  // prefix: the search starts from the longest prefix already sought. The
  // finer index, where it fits, bounds it to the lines of the first three
  // letters.
  size_t common = 0;
  while (common < n && seekCode[common] != 0 && seekCode[common] == codeKey[common]) ++common;
  uint32_t found = common >= n ? seekPos[n] : kSeekUnknown;
  if (found == kSeekUnknown) {
    uint32_t from = 0;
    for (size_t j = common < n ? common : n - 1; j >= 3; --j) {
      if (seekPos[j] != kSeekUnknown) {
        from = seekPos[j];
        break;
      }
    }
    if (from == kSeekMissing) {
      found = kSeekMissing;
    } else {
      uint32_t low = 0, high = rangeTotal;
      FinerBounds(codeKey, &low, &high);
      found = FindLineFrom(this, from > low ? from : low, high, codeKey, n);
    }
    if (common < n) {
      // The code leaves the remembered one: remember it instead, with the
      // positions of its prefixes that stay valid.
      memcpy(seekCode, codeKey, n + 1);
      for (size_t k = common + 1; k <= size_t(kMaxCodeLetters); ++k) seekPos[k] = kSeekUnknown;
    }
    seekPos[n] = found;
  }
  if (found == kSeekMissing) return false;
  cursor = rangeBuffer + found;
  return true;
}

int32_t CCodeTable::FillLines(CCandidateList* list, int32_t* skip, int32_t max, bool exact) {
  if (cursor == nullptr || rangeBuffer == nullptr) return 0;
  uint32_t p = uint32_t(cursor - rangeBuffer);
  int32_t i = 0;
  size_t keyLength = strlen(codeKey);
  // Only lines that give a candidate count, for the page and for the lines
  // skipped before it: a line that is malformed (no blank, a NUL), has an
  // empty text, a text longer than a candidate holds or one that does not
  // convert is passed over, so that every candidate has exactly one page.
  bool inRun = false;  // exact: a line of the code itself has been met
  while (ReadUpTo(p)) {
    if (!BeginsWith(this, p, codeKey, keyLength)) break;
    // Only the key's own lines count: the lines of a longer prefix that the
    // finer index holds together are passed over at once.
    uint32_t past = 0;
    if (exact && keyLength < 3 && PastFinerBlock(p, &past)) {
      p = past;
      continue;
    }
    uint32_t lfAt = FindByte('\n', p, rangeTotal);
    // The last line of the range counts without a line end too.
    uint32_t lineEnd = lfAt < rangeTotal ? lfAt : ReadEnd(p);
    if (lineEnd < p) break;
    uint32_t next = lineEnd;
    if (lfAt < rangeTotal) {
      next = lfAt;
      while (ReadUpTo(next) && (rangeBuffer[next] == '\r' || rangeBuffer[next] == '\n')) ++next;
    }
    const char* line = rangeBuffer + p;
    const char* end = rangeBuffer + lineEnd;
    p = next;
    if (memchr(line, 0, size_t(end - line)) != nullptr) continue;
    const char* blank = static_cast<const char*>(memchr(line, ' ', size_t(end - line)));
    if (blank == nullptr) continue;
    // A longer code's line is passed over without being counted; with exact,
    // one after the code's own lines ends the walk.
    if (exact && blank != line + keyLength) {
      if (inRun) break;
      continue;
    }
    inRun = true;
    const char* text = blank + 1;
    const char* textEnd = end;
    if (textEnd > text && textEnd[-1] == '\r') --textEnd;
    // A text longer than a candidate can hold is passed over rather than cut,
    // so that no truncated word is ever offered.
    size_t length = size_t(textEnd - text);
    if (length == 0 || length > size_t(kCandidateGbkBytes)) continue;
    char gbk[kCandidateGbkBytes + 1];
    memcpy(gbk, text, length);
    gbk[length] = 0;
    char16_t converted[kCandidateUnits];
    if (!ConvertCandidate(gbk, converted)) continue;
    if (*skip > 0) {
      --*skip;
      continue;
    }
    ++i;
    if (i > max) break;
    list->AppendText(converted);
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
    CodeTable.Open(path);
    const char16_t finerExt[] = u".id3";
    memcpy(indexPath + length - 4, finerExt, sizeof(finerExt));
    uint32_t size = 0;
    if (QueryFileSize(CodeTable.file, &size)) {
      IndexFiles.LoadFinerIndex(indexPath, size);
    } else {
      IndexFiles.LoadFinerIndex(u"", 0);
    }
  } else {
    IndexFiles.LoadPrefixIndex(u"");
    IndexFiles.LoadFinerIndex(u"", 0);
    CodeTable.Open(path);
  }
  return true;
}
