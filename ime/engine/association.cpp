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

// A file of association lines in key order keeps the offset of one line in
// so many, not of every line.
const uint32_t kAssocStride = 16;

// The key field of the association line that starts at offset: the bytes up
// to its first blank. False when the line has no blank before its end.
bool KeyField(const char* text, uint32_t offset, const char** key, size_t* length) {
  const char* line = text + offset;
  const char* p = line;
  while (*p != 0 && *p != ' ' && *p != '\n') ++p;
  if (*p != ' ') return false;
  *key = line;
  *length = size_t(p - line);
  return true;
}

int CompareBytes(const char* a, size_t aLength, const char* b, size_t bLength) {
  size_t n = aLength < bLength ? aLength : bLength;
  int c = memcmp(a, b, n);
  if (c != 0) return c;
  return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

// Order of association lines: by key bytes, then by place in the file.
struct KeyOrder {
  const char* text;
  bool operator()(uint32_t a, uint32_t b) const {
    const char* ka = text;
    const char* kb = text;
    size_t la = 0, lb = 0;
    KeyField(text, a, &ka, &la);
    KeyField(text, b, &kb, &lb);
    int c = CompareBytes(ka, la, kb, lb);
    return c != 0 ? c < 0 : a < b;
  }
};

// Sorts the lines whose key field can match (whole two-byte characters:
// an even, non-zero number of bytes before the first blank). A file written
// in order is only checked.
void SortAssociationLines(CIndexFiles* files) {
  const char* text = files->associationText;
  // The first pass counts the lines that can hold a key and sees whether
  // the file has them in order already; the second keeps their offsets:
  // every one, sorted, for a file out of order; every kAssocStride-th for a
  // file in order, whose lines the lookup then walks from the sample before.
  uint32_t count = 0;
  bool sorted = true;
  uint32_t stride = 1;
  KeyOrder order{text};
  for (uint32_t pass = 0; pass < 2; ++pass) {
    uint32_t n = 0;
    uint32_t line = 0;
    uint32_t previous = 0;
    for (;;) {
      const char* key = text;
      size_t length = 0;
      if (KeyField(text, line, &key, &length) && length > 0 && length % 2 == 0) {
        if (pass == 0 && n > 0 && sorted && order(line, previous)) sorted = false;
        if (pass == 1 && n % stride == 0) files->assocOrder[n / stride] = line;
        previous = line;
        ++n;
      }
      const char* lf = strchr(text + line, '\n');
      if (lf == nullptr || lf[1] == 0) break;
      line = uint32_t(lf + 1 - text);
    }
    if (pass == 0) {
      count = n;
      if (count == 0) return;
      if (sorted) stride = kAssocStride;
      files->assocOrder = static_cast<uint32_t*>(malloc(size_t((count + stride - 1) / stride) * sizeof(uint32_t)));
      if (files->assocOrder == nullptr) return;
    }
  }
  files->assocCount = (count + stride - 1) / stride;
  files->assocStride = stride;
  if (!sorted) std::sort(files->assocOrder, files->assocOrder + count, order);
}

}  // namespace

void CIndexFiles::LoadAssociationIndex() {
  free(associationText);
  associationText = nullptr;
  free(assocOrder);
  assocOrder = nullptr;
  assocCount = 0;
  assocStride = 1;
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
  if (associationText != nullptr) SortAssociationLines(this);
}

void CIndexFiles::FindAssocRange(const char* key, int32_t* start, int32_t* end) const {
  if (associationText == nullptr || assocOrder == nullptr || key == nullptr || key[0] == 0) return;
  size_t keyLength = strlen(key);
  // The first line, in file order, whose key field begins with the key: the
  // lines holding such fields stand together in key order from the first
  // field that is not below the key.
  uint32_t low = 0, high = assocCount;
  while (low < high) {
    uint32_t mid = low + (high - low) / 2;
    const char* field = associationText;
    size_t length = 0;
    KeyField(associationText, assocOrder[mid], &field, &length);
    if (CompareBytes(field, length, key, keyLength) < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  const char* b = nullptr;
  if (assocStride > 1) {
    // A file in order: its lines from the sample before, the first whose
    // field is not below the key decides (file order is key order).
    uint32_t line = assocOrder[low > 0 ? low - 1 : 0];
    for (;;) {
      const char* field = associationText;
      size_t length = 0;
      if (KeyField(associationText, line, &field, &length) && length > 0 && length % 2 == 0 &&
          CompareBytes(field, length, key, keyLength) >= 0) {
        if (length >= keyLength && memcmp(field, key, keyLength) == 0) b = field + length;
        break;
      }
      const char* lf = strchr(associationText + line, '\n');
      if (lf == nullptr || lf[1] == 0) break;
      line = uint32_t(lf + 1 - associationText);
    }
  } else {
    uint32_t best = UINT32_MAX;
    for (uint32_t k = low; k < assocCount; ++k) {
      const char* field = associationText;
      size_t length = 0;
      KeyField(associationText, assocOrder[k], &field, &length);
      if (length < keyLength || memcmp(field, key, keyLength) != 0) break;
      if (assocOrder[k] < best) {
        best = assocOrder[k];
        b = field + length;
      }
    }
  }
  if (b == nullptr) return;
  // The line is "key start end" and must end in CR LF: both numbers lie
  // before the line's LF, and that LF follows a CR.
  const char* b2 = strchr(b + 1, ' ');
  const char* lf = strchr(b + 1, '\n');
  if (b2 == nullptr || lf == nullptr || b2 > lf || lf[-1] != '\r') return;
  *start = ParseAssocOffset(b + 1, b2);
  *end = ParseAssocOffset(b2 + 1, lf - 1);
}

void CCodeTable::FillAssociations(CCandidateList* list, const char* key, uint32_t start, uint32_t end) {
  if (!reader.IsOpen() || list == nullptr || key == nullptr || key[0] == 0) return;
  const size_t keyLength = strlen(key);
  SeenList seen;
  seen.text[0] = 0;
  seen.length = 0;
  seen.count = 0;
  int count = 0;
  uint32_t lineAt = start;
  // Line by line, in the order of the range: the first occurrence of the key
  // that starts a character of the line's text (after its first blank) and
  // has a continuation up to the line's CR LF gives one text.
  while (lineAt < end && count < kMaxAssociations) {
    uint32_t avail = 0;
    const char* line = reader.BytesAt(lineAt, end, &avail);
    if (line == nullptr) break;
    const char* lf = static_cast<const char*>(memchr(line, '\n', avail));
    if (lf == nullptr) {
      // A last line without a line end has no text; nor has a line longer
      // than a slot holds, which is passed over unless a NUL ends the range.
      if (lineAt + avail >= end || memchr(line, 0, avail) != nullptr) break;
      uint32_t lfAt = reader.FindByte('\n', lineAt + avail, end);
      lineAt = lfAt < end ? lfAt + 1 : end;
      continue;
    }
    uint32_t next = lineAt + uint32_t(lf - line) + 1;
    // A NUL ends the range: every byte of a line is looked at once, on the
    // way to its blank, its characters or its continuation.
    const char* blank = line;
    while (blank < lf && *blank != ' ' && *blank != 0) ++blank;
    if (blank < lf && *blank == 0) break;
    // Texts end at a CR LF; a line without a blank or without one has none.
    if (blank == lf) {
      lineAt = next;
      continue;
    }
    if (lf[-1] != '\r') {
      if (memchr(blank, 0, size_t(lf - blank)) != nullptr) break;
      lineAt = next;
      continue;
    }
    const char* textEnd = lf - 1;
    bool nul = false;
    for (const char* c = blank + 1; c < textEnd; c = NextGbkChar(c, textEnd)) {
      if (*c == 0 || (IsGbkLead(*c) && c + 2 <= textEnd && c[1] == 0)) {
        nul = true;
        break;
      }
      if (*c != key[0] || size_t(textEnd - c) < keyLength || memcmp(c, key, keyLength) != 0) continue;
      // The continuation follows the key: for the usual two-byte key the
      // rest of the phrase. A longer key (two characters committed) is not
      // repeated in what is offered. The key is whole characters, so where it
      // starts a character it also ends on a boundary.
      const char* from = c + keyLength;
      if (from >= textEnd) break;  // the key's own entry: nothing follows
      size_t length = size_t(textEnd - from);
      if (memchr(from, 0, length) != nullptr) {
        nul = true;
        break;
      }
      ++count;
      // A continuation longer than the buffer is skipped rather than cut, so
      // no truncated phrase is offered. A repeat (the same whole text as one
      // offered before), or a text that no longer fits the seen list (and so
      // could not be checked against later ones), is skipped too. Each counts
      // as an occurrence all the same.
      if (length <= kAssocTextBytes && !seen.Holds(from, length) && seen.length + length <= kSeenBytes - 1 &&
          seen.count < kMaxAssociations) {
        char text[kAssocTextBytes + 1];
        memcpy(text, from, length);
        text[length] = 0;
        list->Append(text);
        memcpy(seen.text + seen.length, from, length);
        seen.length += length;
        seen.text[seen.length] = 0;
        seen.ends[seen.count++] = seen.length;
      }
      break;
    }
    if (nul) break;
    lineAt = next;
  }
}

void EngineAfterCommit(const char16_t* text) {
  if (text == nullptr || text[0] == 0 || IndexFiles.associationText == nullptr) return;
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
