// Association: after a character is committed, the texts that follow it in
// the phrases of its range of the code table, found through the association
// index \Windows\findindex.idx ("key start end" lines ending in CR LF).
#include "ime/engine/association.h"

#include <cstdlib>
#include <cstring>

#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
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

// Whether needle occurs in text[0, end) at the start of one of its GBK
// characters (walking from text), so that the trail byte of one character
// and the lead byte of the next never make a match.
bool OccursAtCharStart(const char* text, const char* end, const char* needle, size_t needleLength) {
  for (const char* c = text; c < end; c = NextGbkChar(c, end)) {
    if (size_t(end - c) >= needleLength && memcmp(c, needle, needleLength) == 0) return true;
  }
  return false;
}

// The continuations already offered, run together.
struct SeenList {
  char text[kSeenBytes];
  size_t length;
};

}  // namespace

void CIndexFiles::LoadAssociationIndex() {
  free(associationText);
  associationText = nullptr;
  PlatformHandle file = OpenExistingForRead(kAssociationIndexPath, kShareRead);
  if (file == InvalidFileHandle()) return;
  uint32_t size = 0;
  if (QueryFileSize(file, &size) && size < UINT32_MAX) {
    char* text = static_cast<char*>(calloc(size_t(size) + 1, 1));
    uint32_t got = 0;
    if (text != nullptr && ReadFileBytes(file, text, size, &got) && got == size) {
      associationText = text;
    } else {
      free(text);
    }
  }
  CloseFileHandle(file);
}

void CIndexFiles::FindAssocRange(const char* key, int32_t* start, int32_t* end) const {
  if (associationText == nullptr || key == nullptr || key[0] == 0) return;
  const char* q = associationText;
  const char* b = nullptr;
  for (;;) {
    const char* r = strstr(q, key);
    if (r == nullptr) return;
    b = strchr(r, ' ');
    if (b == nullptr) return;
    // The key field ends at an even, non-zero distance: whole two-byte
    // characters, not the second byte of one and the first of the next.
    if (b > r && (b - r) % 2 == 0) break;
    // Go on from the blank (past it when the key itself begins with one,
    // which would otherwise be found at the same place for ever).
    q = b > r ? b : b + 1;
  }
  // The line is "key start end" and must end in CR LF: both numbers lie
  // before the line's LF, and that LF follows a CR.
  const char* b2 = strchr(b + 1, ' ');
  const char* lf = strchr(b + 1, '\n');
  if (b2 == nullptr || lf == nullptr || b2 > lf || lf[-1] != '\r') return;
  *start = ParseAssocOffset(b + 1, b2);
  *end = ParseAssocOffset(b2 + 1, lf - 1);
}

void CCodeTable::FillAssociations(CCandidateList* list, const char* key) {
  if (rangeBuffer == nullptr || list == nullptr || key == nullptr || key[0] == 0) return;
  const size_t keyLength = strlen(key);
  SeenList seen;
  seen.text[0] = 0;
  seen.length = 0;
  int count = 0;
  const char* rangeEnd = rangeBuffer + strlen(rangeBuffer);
  const char* line = rangeBuffer;
  // Line by line, in the order of the range: the first occurrence of the key
  // that starts a character of the line's text (after its first blank) and
  // has a continuation up to the line's CR LF gives one text.
  while (line < rangeEnd && count < kMaxAssociations) {
    const char* lf = static_cast<const char*>(memchr(line, '\n', size_t(rangeEnd - line)));
    const char* next = lf != nullptr ? lf + 1 : rangeEnd;
    const char* blank = static_cast<const char*>(memchr(line, ' ', size_t((lf != nullptr ? lf : rangeEnd) - line)));
    // Texts end at a CR LF; a line without a blank or without one has none.
    if (blank == nullptr || lf == nullptr || lf == line || lf[-1] != '\r') {
      line = next;
      continue;
    }
    const char* textEnd = lf - 1;
    for (const char* c = blank + 1; c < textEnd; c = NextGbkChar(c, textEnd)) {
      if (size_t(textEnd - c) < keyLength || memcmp(c, key, keyLength) != 0) continue;
      // The continuation follows the key: for the usual two-byte key the
      // rest of the phrase. A longer key (two characters committed) is not
      // repeated in what is offered. The key is whole characters, so where it
      // starts a character it also ends on a boundary.
      const char* from = c + keyLength;
      if (from >= textEnd) break;  // the key's own entry: nothing follows
      size_t length = size_t(textEnd - from);
      ++count;
      // A continuation longer than the buffer is skipped rather than cut, so
      // no truncated phrase is offered. A repeat, or a text that no longer
      // fits the seen list (and so could not be checked against later ones),
      // is skipped too. Each counts as an occurrence all the same.
      if (length <= kAssocTextBytes &&
          !OccursAtCharStart(seen.text, seen.text + seen.length, from, length) &&
          seen.length + length <= kSeenBytes - 1) {
        char text[kAssocTextBytes + 1];
        memcpy(text, from, length);
        text[length] = 0;
        list->Append(text);
        memcpy(seen.text + seen.length, from, length);
        seen.length += length;
        seen.text[seen.length] = 0;
      }
      break;
    }
    line = next;
  }
}

void EngineAfterCommit(const char16_t* text) {
  if (text == nullptr || text[0] == 0 || IndexFiles.associationText == nullptr) return;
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

  // Borrow the table object: the range and the cursor of the last code
  // lookup are set aside and put back, so paging still reads that code.
  char* savedRange = CodeTable.rangeBuffer;
  uint32_t savedLength = CodeTable.rangeLength;
  char* savedCursor = CodeTable.cursor;
  CodeTable.rangeBuffer = nullptr;
  CodeTable.rangeLength = 0;
  CodeTable.cursor = nullptr;
  if (CodeTable.LoadRange(start, end)) {
    CodeTable.FillAssociations(&CandidateList, key);
    if (CandidateList.Count() > 0) BuildCandidateLine();
  }
  CodeTable.FreeRange();
  CodeTable.rangeBuffer = savedRange;
  CodeTable.rangeLength = savedLength;
  CodeTable.cursor = savedCursor;
}
