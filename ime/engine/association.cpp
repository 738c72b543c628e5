// Association: after a character is committed, the texts that follow it in
// the phrases of its range of the code table, found through the association
// index \Windows\findindex.idx ("key start end" lines ending in CR LF).
#include "ime/engine/association.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/engine_state.h"
#include "ime/engine/engine_objects.h"
#include "platform/platform.h"

namespace {

const char16_t kAssociationIndexPath[] = u"\\Windows\\findindex.idx";
const int kAssocKeyBytes = 10;        // the committed text in 8 bits, NUL included
const int kMaxCommittedUnits = 2;     // longer commits are phrases: no association
const int kMaxAssociations = 10;      // occurrences looked at per association
const size_t kAssocTextBytes = 59;    // the longest continuation offered
const size_t kSeenBytes = 200;        // texts already offered, 199 bytes and a NUL
const int kMaxNumberChars = 15;       // digits of an offset in the index

// An offset of the association index: digits only, at most kMaxNumberChars
// of them, saturating at 32 bits. -1 when the field holds no digit at all,
// which no range check accepts.
int32_t ParseAssocOffset(const char* p, const char* limit) {
  if (limit - p > kMaxNumberChars) limit = p + kMaxNumberChars;
  int64_t value = 0;
  bool any = false;
  while (p < limit && *p >= '0' && *p <= '9') {
    value = value * 10 + (*p - '0');
    if (value > INT32_MAX) value = INT32_MAX;
    any = true;
    ++p;
  }
  return any ? int32_t(value) : -1;
}

bool IsGbkLead(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 0x81 && u <= 0xFE;
}

// The start of the GBK character after the one at p, never beyond end.
const char* NextGbkChar(const char* p, const char* end) {
  if (IsGbkLead(*p) && p + 2 <= end) return p + 2;
  return p + 1;
}

// The continuations already offered, run together, with where each ends,
// so that a repeat is a whole text equal to one of them.
struct SeenList {
  char text[kSeenBytes];
  size_t length;
  size_t ends[kMaxAssociations];
  int count;

  bool Holds(const char* t, size_t n) const {
    size_t begin = 0;
    for (int k = 0; k < count; ++k) {
      if (ends[k] - begin == n && memcmp(text + begin, t, n) == 0) return true;
      begin = ends[k];
    }
    return false;
  }
};

}  // namespace

namespace {

const char16_t kAssocLinesPath[] = u"\\Windows\\findlines.idx";
const uint32_t kMaxAssocLineBytes = 200;  // what follows a line index key: two ranges' numbers and ten offsets

// The numbers of an association line index line after its key: "START END"
// and up to kMaxAssociations offsets, blank before each, CR LF after the
// last. False when the line is not of that form.
bool ParseAssocLineNumbers(const char* p, const char* limit, uint32_t* numbers, int* count) {
  *count = 0;
  while (p < limit && *p == ' ') {
    ++p;
    uint64_t v = 0;
    int digits = 0;
    while (p < limit && *p >= '0' && *p <= '9' && digits <= 10) {
      v = v * 10 + uint64_t(*p - '0');
      ++p;
      ++digits;
    }
    if (digits == 0 || digits > 10 || v > UINT32_MAX || *count >= kMaxAssociations + 2) return false;
    numbers[(*count)++] = uint32_t(v);
  }
  return *count >= 2 && limit - p == 2 && p[0] == '\r' && p[1] == '\n';
}

}  // namespace

void CIndexFiles::LoadAssociationIndex() {
  association.Close();
  assocLines.Close();
  assocLinesTableSize = 0;
  association.Open(kAssociationIndexPath);
  // The line index beside it counts only for the table whose size its
  // first line "size N" gives.
  if (association.IsOpen() && assocLines.Open(kAssocLinesPath, true)) {
    char head[24];
    uint32_t n = assocLines.Copy(0, head, sizeof(head) - 1);
    head[n] = 0;
    uint32_t size = 0, next = 0;
    bool ok = strncmp(head, "size ", 5) == 0 && ReadIndexNumber(&assocLines, 5, &size, &next);
    if (ok && next < n && head[next] == '\r') ++next;
    ok = ok && next < n && head[next] == '\n' && assocLines.begin == next + 1;
    if (ok) {
      assocLinesTableSize = size;
    } else {
      assocLines.Close();
    }
  }
}

void CIndexFiles::FindAssocRange(const char* key, int32_t* start, int32_t* end) {
  if (!association.IsOpen() || key == nullptr || key[0] == 0) return;
  size_t keyLength = strlen(key);
  // The first line, in file order, whose key field begins with the key.
  IndexLineView line;
  if (association.FindKey(key, keyLength, &line) == kNoIndexLine) return;
  uint32_t b = line.start + line.keyLength;
  // The line is "key start end" and must end in CR LF: both numbers lie
  // before the line's LF, and that LF follows a CR.
  uint32_t b2 = association.Find(' ', b + 1);
  uint32_t lf = association.Find('\n', b + 1);
  if (b2 >= association.length || lf >= association.length || b2 > lf) return;
  char cr = 0;
  if (association.Copy(lf - 1, &cr, 1) != 1 || cr != '\r') return;
  char number[kMaxNumberChars];
  uint32_t n = association.Copy(b + 1, number, b2 - (b + 1) < uint32_t(kMaxNumberChars) ? b2 - (b + 1) : kMaxNumberChars);
  *start = ParseAssocOffset(number, number + n);
  n = association.Copy(b2 + 1, number, lf - 1 - (b2 + 1) < uint32_t(kMaxNumberChars) ? lf - 1 - (b2 + 1) : kMaxNumberChars);
  *end = ParseAssocOffset(number, number + n);
}

int CIndexFiles::FindAssocLines(const char* key, uint32_t start, uint32_t end, uint32_t tableSize, uint32_t* offsets) {
  if (!assocLines.IsOpen() || assocLinesTableSize != tableSize || key == nullptr) return -1;
  size_t keyLength = strlen(key);
  IndexLineView line;
  if (keyLength == 0 || assocLines.FindKey(key, keyLength, &line) == kNoIndexLine || line.keyLength != keyLength) return -1;
  uint32_t from = line.start + line.keyLength;
  if (line.next - from > kMaxAssocLineBytes || line.next <= from) return -1;
  char bytes[kMaxAssocLineBytes];
  uint32_t n = assocLines.Copy(from, bytes, line.next - from);
  uint32_t numbers[kMaxAssociations + 2];
  int count = 0;
  if (n != line.next - from || !ParseAssocLineNumbers(bytes, bytes + n, numbers, &count)) return -1;
  // A line made for another range of the key is not this one's.
  if (numbers[0] != start || numbers[1] != end) return -1;
  for (int k = 2; k < count; ++k) offsets[k - 2] = numbers[k];
  return count - 2;
}

namespace {

// A follow-on text found in a line: its bytes when it fits the buffer, and
// its length (above kAssocTextBytes: too long to offer, still counted).
struct FoundText {
  char text[kAssocTextBytes + 1];
  size_t length;
};

enum AssocLineResult { kLineNothing, kLineText, kLineEndsRange };

}  // namespace

// The line at lineAt (below end): the first occurrence of the key that
// starts a character of the line's text (after its first blank) and has a
// continuation up to the line's CR LF gives its text. *next is where the
// next line starts. kLineEndsRange when nothing after this line is read (a
// NUL, no line end before end, a byte that cannot be read).
static AssocLineResult ReadAssociationLine(CRangeReader* reader, uint32_t lineAt, uint32_t end, const char* key,
                                           size_t keyLength, uint32_t* next, FoundText* found) {
  uint32_t avail = 0;
  const char* line = reader->BytesAt(lineAt, end, &avail);
  if (line == nullptr) return kLineEndsRange;
  const char* lf = static_cast<const char*>(memchr(line, '\n', avail));
  if (lf == nullptr) {
    // A last line without a line end has no text; nor has a line longer
    // than a slot holds, which is passed over unless a NUL ends the range.
    if (lineAt + avail >= end || memchr(line, 0, avail) != nullptr) return kLineEndsRange;
    uint32_t lfAt = reader->FindByte('\n', lineAt + avail, end);
    *next = lfAt < end ? lfAt + 1 : end;
    return kLineNothing;
  }
  *next = lineAt + uint32_t(lf - line) + 1;
  // A NUL ends the range: every byte of a line is looked at once, on the
  // way to its blank, its characters or its continuation.
  const char* blank = line;
  while (blank < lf && *blank != ' ' && *blank != 0) ++blank;
  if (blank < lf && *blank == 0) return kLineEndsRange;
  // Texts end at a CR LF; a line without a blank or without one has none.
  if (blank == lf) return kLineNothing;
  if (lf[-1] != '\r') return memchr(blank, 0, size_t(lf - blank)) != nullptr ? kLineEndsRange : kLineNothing;
  const char* textEnd = lf - 1;
  for (const char* c = blank + 1; c < textEnd; c = NextGbkChar(c, textEnd)) {
    if (*c == 0 || (IsGbkLead(*c) && c + 2 <= textEnd && c[1] == 0)) return kLineEndsRange;
    if (*c != key[0] || size_t(textEnd - c) < keyLength || memcmp(c, key, keyLength) != 0) continue;
    // The continuation follows the key: for the usual two-byte key the
    // rest of the phrase. A longer key (two characters committed) is not
    // repeated in what is offered. The key is whole characters, so where it
    // starts a character it also ends on a boundary.
    const char* from = c + keyLength;
    if (from >= textEnd) return kLineNothing;  // the key's own entry: nothing follows
    size_t length = size_t(textEnd - from);
    if (memchr(from, 0, length) != nullptr) return kLineEndsRange;
    found->length = length;
    if (length <= kAssocTextBytes) {
      memcpy(found->text, from, length);
      found->text[length] = 0;
    }
    return kLineText;
  }
  return kLineNothing;
}

void CCodeTable::FillAssociations(CCandidateList* list, const char* key, uint32_t start, uint32_t end) {
  if (!reader.IsOpen() || list == nullptr || key == nullptr || key[0] == 0) return;
  const size_t keyLength = strlen(key);
  // The lines that give the first ten texts, in the order of the range.
  FoundText found[kMaxAssociations];
  int count = 0;
  // The line index names them for a wide range: each named line must start
  // inside the range, after the one before, and give a text; otherwise the
  // range is walked. The lines between are trusted to give none.
  uint32_t offsets[kMaxAssociations];
  int listed = index != nullptr ? index->FindAssocLines(key, start, end, reader.fileSize, offsets) : -1;
  bool walk = listed < 0;
  uint32_t after = start;
  for (int k = 0; k < listed && !walk; ++k) {
    uint32_t at = offsets[k];
    char before = '\n';
    uint32_t next = 0;
    if (at < after || at >= end || (at > start && reader.CopyBytes(at - 1, end, &before, 1) != 1) || before != '\n' ||
        ReadAssociationLine(&reader, at, end, key, keyLength, &next, &found[count]) != kLineText) {
      walk = true;
      break;
    }
    ++count;
    after = next;
  }
  if (walk) {
    count = 0;
    uint32_t lineAt = start;
    while (lineAt < end && count < kMaxAssociations) {
      uint32_t next = end;
      AssocLineResult r = ReadAssociationLine(&reader, lineAt, end, key, keyLength, &next, &found[count]);
      if (r == kLineEndsRange) break;
      if (r == kLineText) ++count;
      lineAt = next;
    }
  }
  SeenList seen;
  seen.text[0] = 0;
  seen.length = 0;
  seen.count = 0;
  for (int k = 0; k < count; ++k) {
    const char* from = found[k].text;
    size_t length = found[k].length;
    // A continuation longer than the buffer is skipped rather than cut, so
    // no truncated phrase is offered. A repeat (the same whole text as one
    // offered before), or a text that no longer fits the seen list (and so
    // could not be checked against later ones), is skipped too. Each counts
    // as an occurrence all the same.
    if (length <= kAssocTextBytes && !seen.Holds(from, length) && seen.length + length <= kSeenBytes - 1 &&
        seen.count < kMaxAssociations) {
      list->Append(from);
      memcpy(seen.text + seen.length, from, length);
      seen.length += length;
      seen.text[seen.length] = 0;
      seen.ends[seen.count++] = seen.length;
    }
  }
}

void EngineAfterCommit(const char16_t* text) {
  if (text == nullptr || text[0] == 0 || !IndexFiles.association.IsOpen()) return;
  // A commit that left letters spelled shows their candidates, not follow-on words.
  if (Engine.codeBuffer[0] != 0) return;
  int units = 0;
  while (text[units] != 0 && units <= kMaxCommittedUnits) ++units;
  if (units > kMaxCommittedUnits) return;
  // The key must be in the table's encoding: the OEM code page is GBK (936)
  // on a Chinese device.
  char key[kAssocKeyBytes] = {};
  if (WideToOemBytes(text, -1, key, kAssocKeyBytes) <= 0) return;
  key[kAssocKeyBytes - 1] = 0;
  int32_t start = -1, end = -1;
  IndexFiles.FindAssocRange(key, &start, &end);
  // Unsigned, so a failed lookup (-1) never passes.
  if (uint32_t(end) <= uint32_t(start)) return;
  // The phrases are read through the table's reader at their own offsets;
  // the engine's cursor is not touched, so paging still reads the last code.
  CodeTable.FillAssociations(&CandidateList, key, uint32_t(start), uint32_t(end));
  if (CandidateList.Count() > 0) BuildCandidateLine();
}
