#include "ime/engine/code_table.h"

#include <cstdlib>
#include <cstring>

#include "ime/engine/candidate_list.h"
#include "ime/engine/lattice.h"
#include "platform/platform.h"

namespace {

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

}  // namespace

// ---- CIndexFiles -------------------------------------------------------------

CIndexFiles::CIndexFiles()
    : prefix(false, 2048, 2),
      prefixMemo{},
      prefixMemoCount(0),
      prefixMemoNext(0),
      assocLinesTableSize(0),
      finerLines(false),
      finerCount(0),
      finerGroupKey{},
      finerGroupRead(false),
      finerGroupCount(0),
      finerGroup{},
      finerFits{},
      finerFitNext(0),
      finerAtIndex(0),
      finerAtOffset(0) {}

CIndexFiles::~CIndexFiles() { FreeAll(); }

void CIndexFiles::FreeAll() {
  association.Close();
  assocLines.Close();
  assocLinesTableSize = 0;
  prefix.Close();
  LoadFinerIndex(u"", 0);
}

namespace {

const uint32_t kMaxFinerLine = 64;  // "abc START END sorted" and its line end, with room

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

// One line "abc START END[ sorted]" with its line end, NUL-terminated in
// text, into e. False when it is not of that form or not inside the table.
bool ParseFinerLine(const char* text, uint32_t tableSize, FinerEntry* e) {
  const char* p = text;
  for (int k = 0; k < 3; ++k) {
    if (p[k] < 'a' || p[k] > 'z') return false;
  }
  memcpy(e->key, p, 3);
  p += 3;
  if (*p != ' ') return false;
  ++p;
  if (!ParseFinerNumber(&p, &e->start) || *p != ' ') return false;
  ++p;
  if (!ParseFinerNumber(&p, &e->end)) return false;
  // An optional mark: the range's lines are in code order.
  e->sorted = strncmp(p, " sorted", 7) == 0;
  if (e->sorted) p += 7;
  return ParseLineEnd(&p) && *p == 0 && e->start < e->end && e->end <= tableSize;
}

// The finer line that starts at at, read whole; false when it is longer
// than any well-formed line or not of its form.
bool ReadFinerLine(CKeyedLines* lines, uint32_t at, uint32_t tableSize, FinerEntry* e, uint32_t* next) {
  IndexLineView view;
  if (!lines->ReadLine(at, &view) || view.next - at > kMaxFinerLine - 1) return false;
  char text[kMaxFinerLine];
  uint32_t n = lines->Copy(at, text, view.next - at);
  text[n] = 0;
  *next = view.next;
  return n == view.next - at && ParseFinerLine(text, tableSize, e);
}

}  // namespace

bool CIndexFiles::LoadFinerIndex(const char16_t* path, uint32_t tableSize) {
  finerLines.Close();
  finerCount = 0;
  finerGroupRead = false;
  finerGroupCount = 0;
  for (FitMemo& m : finerFits) m.fit = kFinerUnchecked;
  finerFitNext = 0;
  finerAtIndex = 0;
  finerAtOffset = 0;
  if (path == nullptr || path[0] == 0 || !finerLines.Open(path, true)) return false;
  // First line "size N"; then "key start end" lines, keys ascending, to
  // the file's last byte (a NUL ends the file early and refuses it).
  char head[24];
  uint32_t n = finerLines.Copy(0, head, sizeof(head) - 1);
  head[n] = 0;
  const char* p = head;
  uint32_t size = 0;
  bool ok = strncmp(p, "size ", 5) == 0 && finerLines.length == finerLines.reader.fileSize;
  if (ok) {
    p += 5;
    ok = ParseFinerNumber(&p, &size) && ParseLineEnd(&p) && size == tableSize &&
         uint32_t(p - head) == finerLines.begin;
  }
  uint32_t count = 0;
  FinerEntry previous{};
  for (uint32_t at = finerLines.begin; ok && at < finerLines.length;) {
    FinerEntry e;
    uint32_t next = 0;
    ok = ReadFinerLine(&finerLines, at, tableSize, &e, &next) && (count == 0 || memcmp(previous.key, e.key, 3) < 0);
    previous = e;
    ++count;
    at = next;
  }
  if (!ok || count == 0) {
    finerLines.Close();
    return false;
  }
  finerCount = count;
  finerAtOffset = finerLines.begin;
  return true;
}

int CIndexFiles::FinerEntriesOf(const char* code, FinerEntry* out) {
  if (!HasFinerIndex() || code == nullptr || code[0] == 0 || code[1] == 0) return 0;
  if (!finerGroupRead || memcmp(finerGroupKey, code, 2) != 0) {
    finerGroupRead = true;
    memcpy(finerGroupKey, code, 2);
    finerGroupCount = 0;
    IndexLineView view;
    uint32_t at = finerLines.FindKey(code, 2, &view);
    // The lines were checked when the index was opened; one that reads
    // otherwise now (the file changed under it) ends the group.
    while (at != kNoIndexLine && at < finerLines.length && finerGroupCount < 26) {
      FinerEntry e;
      uint32_t next = 0;
      if (!ReadFinerLine(&finerLines, at, UINT32_MAX, &e, &next) || memcmp(e.key, code, 2) != 0) break;
      finerGroup[finerGroupCount++] = e;
      at = next;
    }
  }
  for (int k = 0; k < finerGroupCount; ++k) out[k] = finerGroup[k];
  return finerGroupCount;
}

bool CIndexFiles::FindFinerEntry(const char* code, FinerEntry* entry) {
  if (code == nullptr || code[0] == 0 || code[1] == 0 || code[2] == 0) return false;
  FinerEntry group[26];
  int n = FinerEntriesOf(code, group);
  for (int k = 0; k < n; ++k) {
    if (group[k].key[2] == code[2]) {
      *entry = group[k];
      return true;
    }
  }
  return false;
}

bool CIndexFiles::FindFinerRange(const char* code, uint32_t* start, uint32_t* end) {
  FinerEntry e;
  if (!FindFinerEntry(code, &e)) return false;
  *start = e.start;
  *end = e.end;
  return true;
}

bool CIndexFiles::FinerEntryAt(uint32_t i, FinerEntry* entry) {
  if (!HasFinerIndex() || i >= finerCount) return false;
  if (i < finerAtIndex) {
    finerAtIndex = 0;
    finerAtOffset = finerLines.begin;
  }
  for (;;) {
    uint32_t next = 0;
    if (!ReadFinerLine(&finerLines, finerAtOffset, UINT32_MAX, entry, &next)) return false;
    if (finerAtIndex == i) return true;
    ++finerAtIndex;
    finerAtOffset = next;
  }
}

uint8_t CIndexFiles::FinerFit(const FinerEntry& f) const {
  for (const FitMemo& m : finerFits) {
    if (m.fit != kFinerUnchecked && memcmp(m.entry.key, f.key, 3) == 0 && m.entry.start == f.start &&
        m.entry.end == f.end) {
      return m.fit;
    }
  }
  return kFinerUnchecked;
}

void CIndexFiles::RememberFinerFit(const FinerEntry& f, uint8_t fit) {
  FitMemo& m = finerFits[finerFitNext];
  finerFitNext = (finerFitNext + 1) % kFinerFitSlots;
  m.entry = f;
  m.fit = fit;
}

bool CIndexFiles::LoadPrefixIndex(const char16_t* path) {
  prefix.Close();
  prefixMemoCount = 0;
  prefixMemoNext = 0;
  return path != nullptr && path[0] != 0 && prefix.Open(path);
}

bool CIndexFiles::FindPrefixRange(const char* code, int32_t* start, int32_t* end) {
  if (!prefix.IsOpen() || code == nullptr || code[0] == 0) return false;
  char key[4] = {code[0], code[1] != 0 ? code[1] : ' ', ' ', 0};
  for (int k = 0; k < prefixMemoCount; ++k) {
    const PrefixMemo& m = prefixMemo[k];
    if (m.key[0] == key[0] && m.key[1] == key[1]) {
      *start = m.start;
      *end = m.end;
      return m.found;
    }
  }
  // Looked up as the caller presets it: both -1.
  int32_t first = -1, last = -1;
  bool found = FindPrefixRangeInFile(key, &first, &last);
  PrefixMemo& m = prefixMemo[prefixMemoNext];
  prefixMemoNext = (prefixMemoNext + 1) % kPrefixMemoSlots;
  if (prefixMemoCount < kPrefixMemoSlots) ++prefixMemoCount;
  m.key[0] = key[0];
  m.key[1] = key[1];
  m.found = found;
  m.start = first;
  m.end = last;
  *start = first;
  *end = last;
  return found;
}

bool CIndexFiles::FindPrefixRangeInFile(const char* key, int32_t* start, int32_t* end) {
  // The first occurrence of the key anywhere in the text, up to its first NUL.
  uint32_t hit = prefix.FindBytes(key, 3, 0);
  if (hit < prefix.length) {
    uint32_t number = hit + 3;
    uint32_t lf = prefix.Find('\n', number);
    if (lf < prefix.length) {
      char digits[kMaxNumberChars];
      uint32_t n = prefix.Copy(number, digits, lf - number < uint32_t(kMaxNumberChars) ? lf - number : kMaxNumberChars);
      *start = ParseOffset(digits, digits + n);
      uint32_t next = lf + 1;
      if (next < prefix.length) {
        // Skip the next line's key (three bytes, unless the text ends first).
        next = prefix.length - next < 3 ? prefix.length : next + 3;
        uint32_t nextLf = prefix.Find('\n', next);
        if (nextLf < prefix.length) {
          n = prefix.Copy(next, digits, nextLf - next < uint32_t(kMaxNumberChars) ? nextLf - next : kMaxNumberChars);
          *end = ParseOffset(digits, digits + n);
        }
      }
    }
  }
  return *start != -1;
}

// ---- CCodeTable ----------------------------------------------------------------

LookupCursor NoCursor() {
  LookupCursor c;
  c.rangeStart = kNoLine;
  c.rangeEnd = kNoLine;
  c.line = kNoLine;
  c.codeKey[0] = 0;
  return c;
}

namespace {

void ForgetSeeks(CCodeTable* t) {
  t->seekStart = t->seekEnd = 0;
  t->seekCode[0] = 0;
  for (int i = 0; i <= kMaxSpellingLetters; ++i) t->seekPos[i] = kSeekUnknown;
}

}  // namespace

CCodeTable::CCodeTable(CIndexFiles* indexFiles) : index(indexFiles), seekStart(0), seekEnd(0), seekCode{}, seekPos{} { ForgetSeeks(this); }

bool CCodeTable::Open(const char16_t* path) {
  ForgetSeeks(this);
  return reader.Open(path);
}

void CCodeTable::Close() {
  reader.Close();
  ForgetSeeks(this);
  // The indexes read beside the table go with it, so that none of its
  // files stays open.
  if (index != nullptr) {
    index->LoadPrefixIndex(u"");
    index->LoadFinerIndex(u"", 0);
  }
}

void CCodeTable::FreeRange() {
  reader.FreePieces();
  ForgetSeeks(this);
}

bool CCodeTable::HoldRange(int32_t start, int32_t end, LookupCursor* cursor) {
  *cursor = NoCursor();
  if (!reader.IsOpen()) return false;
  uint32_t size = reader.fileSize;
  // A start before the file or after the end of the range reads nothing.
  if (start < 0 || uint32_t(start) > size) return false;
  uint32_t last = (end < 0 || uint32_t(end) > size) ? size : uint32_t(end);
  if (last < uint32_t(start)) return false;
  cursor->rangeStart = uint32_t(start);
  cursor->rangeEnd = last;
  return true;
}

namespace {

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

// What the line after the LF at p of text[0, e) gives.
inline ScanResult CheckLine(const char* text, uint32_t p, uint32_t e, const char* key, size_t n, uint32_t* at) {
  uint32_t line = p + 1;
  // A line that starts at or runs past the end of these bytes is compared where it lies.
  if (e - line < n) {
    *at = line;
    return kScanMore;
  }
  size_t k = 0;
  while (k < n && text[line + k] == key[k]) ++k;
  if (k < n) return kScanNone;
  *at = line;
  return kScanFound;
}

// Looks at every LF in text[0, e) in order: the line after it begins with
// the key (kScanFound, *at the line's index), or runs past e before the key
// could be compared (kScanMore, *at the line's index). kScanNone when no LF
// there matched. A word of bytes at a time, each LF found from the word's
// mask, and no library call per line: every line of a block shares its
// first letters.
ScanResult ScanForLine(const char* text, uint32_t e, const char* key, size_t n, uint32_t* at) {
  uint32_t p = 0;
  while (p < e && reinterpret_cast<uintptr_t>(text + p) % sizeof(Word) != 0) {
    if (text[p] == '\n') {
      ScanResult r = CheckLine(text, p, e, key, n, at);
      if (r != kScanNone) return r;
    }
    ++p;
  }
  for (; e - p >= sizeof(Word) && p < e; p += uint32_t(sizeof(Word))) {
    Word w;
    memcpy(&w, text + p, sizeof(w));
    for (Word m = LfBytes(w); m != 0; m &= m - 1) {
      ScanResult r = CheckLine(text, p + FirstMarkedByte(m), e, key, n, at);
      if (r != kScanNone) return r;
    }
  }
  for (; p < e; ++p) {
    if (text[p] == '\n') {
      ScanResult r = CheckLine(text, p, e, key, n, at);
      if (r != kScanNone) return r;
    }
  }
  return kScanNone;
}

// The first line that starts at or after from and before limit and begins
// with the n bytes of key, as a file offset, from being a line start;
// kSeekMissing when none does. Reads on piece by piece.
uint32_t FindLineFrom(CRangeReader* r, uint32_t from, uint32_t limit, const char* key, size_t n) {
  if (from >= limit) return kSeekMissing;
  if (r->BeginsWith(from, limit, key, n)) return from;
  uint32_t pos = from;  // where the look for the next LF goes on
  while (pos < limit) {
    uint32_t avail = 0;
    const char* bytes = r->BytesAt(pos, limit, &avail);
    if (bytes == nullptr) return kSeekMissing;
    uint32_t at = 0;
    ScanResult s = ScanForLine(bytes, avail, key, n, &at);
    if (s == kScanFound) return pos + at;
    if (s == kScanMore) {
      // The key runs past these bytes: compare that line where it lies.
      if (r->BeginsWith(pos + at, limit, key, n)) return pos + at;
      pos += at;
    } else {
      pos += avail;
    }
  }
  return kSeekMissing;
}

// How the code of the line at `at` compares with the n letters of key, as
// the table's order has it (bytes, a code before the longer codes it
// begins): 0 when the line begins with the key, below 0 when it comes
// before the key's lines, above 0 after them.
int CompareLineCode(CRangeReader* r, uint32_t at, uint32_t end, const char* key, size_t n) {
  char bytes[kMaxCodeLetters + 1];
  uint32_t got = r->CopyBytes(at, end, bytes, uint32_t(n));
  for (size_t i = 0; i < n; ++i) {
    if (i >= got) return -1;  // a line cut short sorts before
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    unsigned char k = static_cast<unsigned char>(key[i]);
    if (b != k) return b < k ? -1 : 1;
  }
  return 0;
}

// The first line starting in [from, high) that begins with the n bytes of
// key, in a range whose lines are in code order: the range is halved, a
// line at each middle compared, until a piece's worth is left, which is
// looked through line by line up to the first line at or after the key's.
// kSeekMissing when no line begins with the key.
uint32_t FindInSortedRange(CRangeReader* r, uint32_t from, uint32_t high, const char* key, size_t n) {
  uint32_t low = from;  // a line start whose line comes before the key's, or from
  uint32_t after = kSeekMissing;  // a line start at or after the key's lines
  uint32_t top = high;
  while (top - low > kReadPiece) {
    uint32_t mid = low + (top - low) / 2;
    uint32_t lf = r->FindByte('\n', mid, top);
    if (lf + 1 >= top) {
      top = mid;
      continue;
    }
    uint32_t line = lf + 1;
    if (CompareLineCode(r, line, high, key, n) < 0) {
      low = line;
    } else {
      after = line;
      top = line;
    }
  }
  for (uint32_t q = low; q < top;) {
    int c = CompareLineCode(r, q, high, key, n);
    if (c == 0) return q;
    if (c > 0) return kSeekMissing;
    uint32_t lf = r->FindByte('\n', q, high);
    if (lf >= high) return kSeekMissing;
    q = lf + 1;
  }
  return after != kSeekMissing && CompareLineCode(r, after, high, key, n) == 0 ? after : kSeekMissing;
}

// The start of the line that ends just before at (whose byte at - 1 is its
// LF), not before low; kNoLine when it begins more than a line view earlier.
uint32_t LineBefore(CRangeReader* r, uint32_t at, uint32_t low) {
  if (at <= low + 1) return low;
  uint32_t from = at - 1 - low > kLineView ? at - 1 - kLineView : low;
  char bytes[kLineView];
  uint32_t n = r->CopyBytes(from, at - 1, bytes, at - 1 - from);
  if (n != at - 1 - from) return kNoLine;
  for (uint32_t k = n; k > 0; --k) {
    if (bytes[k - 1] == '\n') return from + k;
  }
  return from == low ? low : kNoLine;
}

bool IsLetters3(const char* p) {
  for (int k = 0; k < 3; ++k) {
    if (p[k] < 'a' || p[k] > 'z') return false;
  }
  return true;
}

}  // namespace

bool CCodeTable::FinerRangeFits(const LookupCursor& cursor, const FinerEntry& f) {
  if (f.start < cursor.rangeStart || f.end > cursor.rangeEnd || f.start >= f.end) return false;
  uint8_t fit = index->FinerFit(f);
  if (fit == kFinerUnchecked) {
    fit = FinerRangeMatchesTable(cursor, f) ? kFinerFits : kFinerMisfits;
    index->RememberFinerFit(f, fit);
  }
  return fit == kFinerFits;
}

bool CCodeTable::FinerRangeMatchesTable(const LookupCursor& cursor, const FinerEntry& f) {
  // It starts a line that begins with its letters, and the line before it
  // in the block does not; it ends a line that begins with them, and the
  // line after it in the block does not. So it holds the first and the last
  // of the lines it names, which a range moved to another line would not.
  char lf = 0;
  if (!reader.BeginsWith(f.start, cursor.rangeEnd, f.key, 3)) return false;
  if (f.start > cursor.rangeStart) {
    if (reader.CopyBytes(f.start - 1, f.start, &lf, 1) != 1 || lf != '\n') return false;
    uint32_t before = LineBefore(&reader, f.start, cursor.rangeStart);
    if (before == kNoLine || reader.BeginsWith(before, f.start, f.key, 3)) return false;
  }
  if (reader.CopyBytes(f.end - 1, f.end, &lf, 1) != 1 || lf != '\n') return false;
  uint32_t last = LineBefore(&reader, f.end, f.start);
  if (last == kNoLine || !reader.BeginsWith(last, f.end, f.key, 3)) return false;
  return f.end == cursor.rangeEnd || !reader.BeginsWith(f.end, cursor.rangeEnd, f.key, 3);
}

bool CCodeTable::FinerBounds(const LookupCursor& cursor, const char* code, uint32_t* low, uint32_t* high,
                             bool* sorted) {
  *low = cursor.rangeStart;
  *high = cursor.rangeEnd;
  if (sorted != nullptr) *sorted = false;
  FinerEntry e;
  if (!index->FindFinerEntry(code, &e) || !FinerRangeFits(cursor, e)) return false;
  *low = e.start;
  *high = e.end;
  if (sorted != nullptr) *sorted = e.sorted;
  return true;
}

bool CCodeTable::PastFinerBlock(const LookupCursor& cursor, uint32_t p, uint32_t* past) {
  char three[3];
  if (reader.CopyBytes(p, cursor.rangeEnd, three, 3) != 3 || !IsLetters3(three)) return false;
  FinerEntry e;
  if (!index->FindFinerEntry(three, &e) || e.start != p || !FinerRangeFits(cursor, e)) return false;
  *past = e.end;
  return true;
}

bool CCodeTable::FinerVouchesAbsent(const LookupCursor& cursor, const char* code) {
  if (!index->HasFinerIndex() || strlen(code) < 3 || !IsLetters3(code)) return false;
  FinerEntry own;
  if (index->FindFinerEntry(code, &own)) return false;
  // The finer lines of the block: those of the code's first two letters,
  // in file order.
  FinerEntry block[26];
  int count = index->FinerEntriesOf(code, block);
  for (int i = 1; i < count; ++i) {
    FinerEntry e = block[i];
    int k = i;
    while (k > 0 && block[k - 1].start > e.start) {
      block[k] = block[k - 1];
      --k;
    }
    block[k] = e;
  }
  if (count == 0) return false;
  // They must follow each other with only lines of shorter codes before the
  // first, between two of them (the rare characters of the two letters may
  // follow a branch of their longer codes) and after the last, which are
  // read and looked at.
  for (int k = 0; k + 1 < count; ++k) {
    if (block[k].end > block[k + 1].start || !OnlyShortCodes(block[k].end, block[k + 1].start)) return false;
  }
  uint32_t head = block[0].start;
  uint32_t tail = block[count - 1].end;
  if (head < cursor.rangeStart || tail > cursor.rangeEnd || !OnlyShortCodes(cursor.rangeStart, head) ||
      !OnlyShortCodes(tail, cursor.rangeEnd)) {
    return false;
  }
  // And the ranges of the prefixes just below and just above the code's
  // must fit the table at their edges: in a table sorted by code, lines of
  // the code's prefix would lie between them, and a range stretched or cut
  // over them would not begin or end with its own prefix's lines.
  int below = -1, above = -1;
  for (int k = 0; k < count; ++k) {
    int c = memcmp(block[k].key, code, 3);
    if (c < 0 && (below < 0 || memcmp(block[k].key, block[below].key, 3) > 0)) below = k;
    if (c > 0 && (above < 0 || memcmp(block[k].key, block[above].key, 3) < 0)) above = k;
  }
  return (below < 0 || FinerRangeFits(cursor, block[below])) && (above < 0 || FinerRangeFits(cursor, block[above]));
}

bool CCodeTable::OnlyShortCodes(uint32_t from, uint32_t to) {
  if (to - from > kMaxVouchedHead) return false;
  for (uint32_t p = from; p < to;) {
    char first[3];
    // A blank among the first three bytes: a code of at most two letters.
    uint32_t n = reader.CopyBytes(p, to, first, 3);
    if (n < 3 || (first[0] != ' ' && first[1] != ' ' && first[2] != ' ')) return false;
    uint32_t lf = reader.FindByte('\n', p, to);
    if (lf >= to) return false;
    p = lf + 1;
  }
  return true;
}

bool CCodeTable::SeekCode(LookupCursor* cursor, const char* code) {
  cursor->line = kNoLine;
  size_t n = 0;
  while (n < size_t(kMaxSpellingLetters) && code[n] != 0) {
    cursor->codeKey[n] = code[n];
    ++n;
  }
  cursor->codeKey[n] = 0;
  if (cursor->rangeStart == kNoLine) return false;
  // One- and two-letter codes own their whole range.
  if (n < 3) {
    cursor->line = cursor->rangeStart;
    return true;
  }
  const char* key = cursor->codeKey;
  if (seekStart != cursor->rangeStart || seekEnd != cursor->rangeEnd) {
    ForgetSeeks(this);
    seekStart = cursor->rangeStart;
    seekEnd = cursor->rangeEnd;
  }
  // Every line that begins with the code also begins with each of its
  // prefixes, so its first line never lies before the first line of a
  // prefix: the search starts from the longest prefix already sought. The
  // finer index, where it fits, bounds it to the lines of the first three
  // letters, or shows that no line has them.
  size_t common = 0;
  while (common < n && seekCode[common] != 0 && seekCode[common] == key[common]) ++common;
  uint32_t found = common >= n ? seekPos[n] : kSeekUnknown;
  if (found == kSeekUnknown) {
    uint32_t from = cursor->rangeStart;
    for (size_t j = common < n ? common : n - 1; j >= 3; --j) {
      if (seekPos[j] != kSeekUnknown) {
        from = seekPos[j];
        break;
      }
    }
    if (from == kSeekMissing || FinerVouchesAbsent(*cursor, key)) {
      found = kSeekMissing;
    } else {
      uint32_t low = 0, high = 0;
      bool sorted = false;
      FinerBounds(*cursor, key, &low, &high, &sorted);
      uint32_t at = from > low ? from : low;
      found = sorted ? FindInSortedRange(&reader, at, high, key, n) : FindLineFrom(&reader, at, high, key, n);
    }
    if (common < n) {
      // The code leaves the remembered one: remember it instead, with the
      // positions of its prefixes that stay valid.
      memcpy(seekCode, key, n + 1);
      for (size_t k = common + 1; k <= size_t(kMaxSpellingLetters); ++k) seekPos[k] = kSeekUnknown;
    }
    seekPos[n] = found;
  }
  if (found == kSeekMissing) return false;
  cursor->line = found;
  return true;
}

namespace {

// What one line gives the walk of FillLines.
enum LineOutcome { kLinePassed, kLineTaken, kLineEndsRun };

// Whether the terminated text has at least n units.
bool HasUnits(const char16_t* text, int32_t n) {
  int32_t units = 0;
  while (units < n && text[units] != 0) ++units;
  return units >= n;
}

}  // namespace

int32_t CCodeTable::FillLines(const LookupCursor& cursor, CCandidateList* list, int32_t* skip, int32_t max,
                              bool exact, int32_t minUnits) {
  if (cursor.line == kNoLine || cursor.rangeStart == kNoLine) return 0;
  const uint32_t end = cursor.rangeEnd;
  const char* key = cursor.codeKey;
  const size_t keyLength = strlen(key);
  uint32_t p = cursor.line;
  int32_t i = 0;
  // Only lines that give a candidate count, for the page and for the lines
  // skipped before it: a line that is malformed (no blank, a NUL), has an
  // empty text, a text longer than a candidate holds or one that does not
  // convert is passed over, so that every candidate has exactly one page.
  bool inRun = false;  // exact: a line of the code itself has been met
  while (p < end) {
    uint32_t avail = 0;
    const char* line = reader.BytesAt(p, end, &avail);
    if (line == nullptr) break;
    if (avail >= keyLength ? memcmp(line, key, keyLength) != 0 : !reader.BeginsWith(p, end, key, keyLength)) break;
    // Only the key's own lines count: the lines of a longer prefix that the
    // finer index holds together are passed over at once.
    if (exact && keyLength < 3) {
      uint32_t past = 0;
      if (PastFinerBlock(cursor, p, &past)) {
        p = past;
        continue;
      }
    }
    // Comparing or checking may have read other pieces in the place of this one.
    if (avail < keyLength || (exact && keyLength < 3)) {
      line = reader.BytesAt(p, end, &avail);
      if (line == nullptr) break;
    }
    const char* lf = static_cast<const char*>(memchr(line, '\n', avail));
    // The last line of the range counts without a line end too. A line
    // longer than a slot holds gives no candidate: only its first bytes are
    // looked at.
    bool whole = lf != nullptr || p + avail >= end;
    const char* lineEnd = lf != nullptr ? lf : line + avail;
    LineOutcome outcome = kLinePassed;
    char16_t converted[kCandidateUnits];
    const char* blank = static_cast<const char*>(memchr(line, ' ', size_t(lineEnd - line)));
    if (memchr(line, 0, size_t(lineEnd - line)) != nullptr || blank == nullptr) {
      outcome = kLinePassed;
    } else if (exact && blank != line + keyLength) {
      // A longer code's line is passed over without being counted; with
      // exact, one after the code's own lines ends the walk.
      outcome = inRun ? kLineEndsRun : kLinePassed;
    } else {
      inRun = true;
      const char* text = blank + 1;
      const char* textEnd = lineEnd;
      if (textEnd > text && textEnd[-1] == '\r') --textEnd;
      // A text longer than a candidate can hold is passed over rather than
      // cut, so that no truncated word is ever offered.
      size_t length = size_t(textEnd - text);
      if (whole && length > 0 && length <= size_t(kCandidateGbkBytes)) {
        char gbk[kCandidateGbkBytes + 1];
        memcpy(gbk, text, length);
        gbk[length] = 0;
        if (ConvertCandidate(gbk, converted) && HasUnits(converted, minUnits)) outcome = kLineTaken;
      }
    }
    if (outcome == kLineEndsRun) break;
    // On past the line end and any CR and LF after it: in these bytes when
    // they hold the next line's start, else read on.
    uint32_t next = end;
    bool placed = false;
    if (lf != nullptr) {
      uint32_t k = uint32_t(lf - line) + 1;
      while (k < avail && (line[k] == '\r' || line[k] == '\n')) ++k;
      placed = k < avail;
      next = p + k;
    } else {
      next = reader.FindByte('\n', p + avail, end);
    }
    while (!placed && next < end) {
      uint32_t n = 0;
      const char* bytes = reader.BytesAt(next, end, &n);
      if (bytes == nullptr) {
        next = end;
        break;
      }
      uint32_t k = 0;
      while (k < n && (bytes[k] == '\r' || bytes[k] == '\n')) ++k;
      next += k;
      placed = k < n;
    }
    p = next;
    if (outcome != kLineTaken) continue;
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
