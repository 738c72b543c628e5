#include "ime/engine/index_lines.h"

#include <cstring>

namespace {

// Orders key fields by their bytes, a shorter field before the longer ones
// it begins. Only the first kKeyFieldView bytes are held: *known is false
// when those are equal and both fields are longer.
int CompareFields(const char* a, uint32_t aLength, const char* b, uint32_t bLength, bool* known) {
  *known = true;
  size_t held = kKeyFieldView;
  size_t n = aLength < bLength ? aLength : bLength;
  if (n > held) n = held;
  int c = memcmp(a, b, n);
  if (c != 0) return c;
  if (aLength > held && bLength > held) {
    *known = false;
    return 0;
  }
  return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
}

}  // namespace

CKeyedLines::CKeyedLines(bool even, uint32_t pieceBytes, int slotCount)
    : reader(pieceBytes, slotCount), evenKeys(even), begin(0), length(0), inOrder(false), samples{}, sampleCount(0) {}

void CKeyedLines::Close() {
  reader.Close();
  reader.FreePieces();
  begin = 0;
  length = 0;
  inOrder = false;
  sampleCount = 0;
}

bool CKeyedLines::Open(const char16_t* path, bool headerLine) {
  Close();
  if (!reader.Open(path)) return false;
  // One pass over the file: where its first NUL stands, where the first line
  // after the header starts, and whether the key lines are in key order.
  length = reader.fileSize;
  inOrder = true;
  bool header = headerLine;
  bool inKey = !header;
  uint32_t keyLength = 0;
  char key[kKeyFieldView];
  char previous[kKeyFieldView];
  uint32_t previousLength = 0;
  bool havePrevious = false;
  uint32_t lineStart = 0;
  uint32_t p = 0;
  while (p < length) {
    uint32_t avail = 0;
    const char* bytes = reader.BytesAt(p, length, &avail);
    if (bytes == nullptr) {
      length = p;  // what cannot be read is not there
      break;
    }
    uint32_t i = 0;
    for (; i < avail; ++i) {
      char c = bytes[i];
      if (c == 0) break;
      if (c == '\n') {
        if (header) begin = p + i + 1;
        lineStart = p + i + 1;
        header = false;
        inKey = true;
        keyLength = 0;
        continue;
      }
      if (!inKey) continue;
      if (c == ' ') {
        inKey = false;
        if (keyLength > 0 && (!evenKeys || keyLength % 2 == 0)) {
          bool known = true;
          if (havePrevious && CompareFields(previous, previousLength, key, keyLength, &known) > 0) inOrder = false;
          if (!known) inOrder = false;
          memcpy(previous, key, keyLength < kKeyFieldView ? keyLength : kKeyFieldView);
          previousLength = keyLength;
          havePrevious = true;
          // The first key line at or after each step of the file.
          uint64_t step = uint64_t(reader.fileSize) * uint64_t(sampleCount) / kIndexSamples;
          if (sampleCount < kIndexSamples && lineStart >= step) {
            IndexSample& sample = samples[sampleCount++];
            sample.offset = lineStart;
            sample.keyLength = uint8_t(keyLength < 255 ? keyLength : 255);
            memcpy(sample.key, key, keyLength < kSampleKeyBytes ? keyLength : kSampleKeyBytes);
          }
        }
        continue;
      }
      if (keyLength < kKeyFieldView) key[keyLength] = c;
      if (keyLength < UINT32_MAX) ++keyLength;
    }
    if (i < avail) {
      length = p + i;
      break;
    }
    p += avail;
  }
  if (header) begin = length;  // a header without a line end: no lines
  if (!inOrder) sampleCount = 0;
  // Samples past the first NUL are not in the file.
  while (sampleCount > 0 && samples[sampleCount - 1].offset >= length) --sampleCount;
  return true;
}

bool CKeyedLines::ReadLine(uint32_t at, IndexLineView* view) {
  if (at >= length) return false;
  view->start = at;
  view->keyLength = 0;
  view->hasBlank = false;
  uint32_t p = at;
  uint32_t lf = length;
  bool done = false;
  while (p < length && !done) {
    uint32_t avail = 0;
    const char* bytes = reader.BytesAt(p, length, &avail);
    if (bytes == nullptr) break;
    uint32_t i = 0;
    for (; i < avail; ++i) {
      char c = bytes[i];
      if (c == '\n') {
        lf = p + i;
        done = true;
        break;
      }
      if (c == ' ') {
        view->hasBlank = true;
        done = true;
        break;
      }
      if (view->keyLength < kKeyFieldView) view->key[view->keyLength] = c;
      ++view->keyLength;
    }
    p += i;
  }
  if (view->hasBlank) lf = Find('\n', p);
  view->next = lf < length ? lf + 1 : length;
  view->last = view->next >= length;
  return true;
}

uint32_t CKeyedLines::FindKey(const char* key, size_t keyLength, IndexLineView* view) {
  if (!IsOpen() || key == nullptr || keyLength == 0 || keyLength > kKeyFieldView) return kNoIndexLine;
  uint32_t at = begin;
  if (inOrder) {
    // Halving by bytes: every key line that starts before lo is below the
    // key, and the first one at or after mid decides where the next half
    // lies. What is left is walked.
    uint32_t lo = begin, hi = length;
    // The samples first: the last one surely below the key is where the
    // search starts, the next one where it may stop halving.
    int low = 0, high = sampleCount;
    while (low < high) {
      int mid = low + (high - low) / 2;
      const IndexSample& s = samples[mid];
      bool known = true;
      uint32_t held = s.keyLength < kSampleKeyBytes ? s.keyLength : uint32_t(kSampleKeyBytes);
      // Held bytes equal to the key's, of a longer key field: not below.
      int c = CompareFields(s.key, held, key, uint32_t(keyLength), &known);
      if (c == 0 && s.keyLength > held) c = 1;
      if (c < 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    if (low > 0 && samples[low - 1].offset > lo) lo = samples[low - 1].offset;
    if (low < sampleCount && samples[low].offset < hi && samples[low].offset > lo) hi = samples[low].offset;
    while (hi - lo > 2 * kIndexPiece) {
      uint32_t mid = lo + (hi - lo) / 2;
      uint32_t line = Find('\n', mid - 1) + 1;
      bool below = false;
      while (line < hi && ReadLine(line, view)) {
        if (IsKeyLine(*view)) {
          bool known = true;
          below = CompareFields(view->key, view->keyLength, key, uint32_t(keyLength), &known) < 0;
          break;
        }
        if (view->last) break;
        line = view->next;
      }
      if (below) {
        lo = view->next;
        if (hi < lo) hi = lo;  // that line ran on past hi: nothing is left to halve
      } else {
        hi = mid;
      }
    }
    at = lo;
  }
  while (ReadLine(at, view)) {
    if (IsKeyLine(*view)) {
      bool known = true;
      int c = CompareFields(view->key, view->keyLength, key, uint32_t(keyLength), &known);
      bool begins = view->keyLength >= keyLength && memcmp(view->key, key, keyLength) == 0;
      if (begins) return view->start;
      // In key order the first field not below the key decides.
      if (inOrder && c > 0) return kNoIndexLine;
    }
    if (view->last) break;
    at = view->next;
  }
  return kNoIndexLine;
}

bool ReadIndexNumber(CKeyedLines* lines, uint32_t at, uint32_t* value, uint32_t* next) {
  char digits[12];
  uint32_t n = lines->Copy(at, digits, sizeof(digits) - 1);
  uint64_t v = 0;
  uint32_t count = 0;
  while (count < n && digits[count] >= '0' && digits[count] <= '9') {
    v = v * 10 + uint64_t(digits[count] - '0');
    ++count;
  }
  if (count == 0 || count > 10 || v > UINT32_MAX) return false;
  *value = uint32_t(v);
  *next = at + count;
  return true;
}

uint32_t CKeyedLines::FindBytes(const char* s, size_t n, uint32_t from) {
  if (n == 0 || n > kLineView) return length;
  uint32_t p = from;
  while (p < length) {
    uint32_t avail = 0;
    const char* bytes = reader.BytesAt(p, length, &avail);
    if (bytes == nullptr) return length;
    // A view holds at least kLineView bytes unless the file ends in it, so
    // an occurrence that starts in its first avail - n + 1 bytes lies whole in it.
    const char* q = bytes;
    const char* last = bytes + (avail >= n ? avail - n : 0);
    while (avail >= n && q <= last) {
      q = static_cast<const char*>(memchr(q, s[0], size_t(last - q) + 1));
      if (q == nullptr) break;
      if (memcmp(q, s, n) == 0) return p + uint32_t(q - bytes);
      ++q;
    }
    if (p + avail >= length) return length;
    p += avail + 1 > n ? avail + 1 - uint32_t(n) : 1;
  }
  return length;
}
