// The word lattice reader. Every byte of the file is checked before it is
// used: the header and directory when the file is opened, each page's check
// value when it is read, and each entry's lengths against its page while it
// is walked. What does not check out closes the lattice.
#include "ime/engine/lattice.h"

#include <cstdlib>
#include <cstring>

CLattice Lattice;

namespace {

uint32_t U16At(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32At(const unsigned char* p) { return U16At(p) | U16At(p + 2) << 16; }

// Compares code[0..length) with key[0..keyLength) as strings of bytes.
int CompareCodes(const char* code, size_t length, const unsigned char* key, size_t keyLength) {
  size_t n = length < keyLength ? length : keyLength;
  int c = memcmp(code, key, n);
  if (c != 0) return c;
  return length < keyLength ? -1 : (length > keyLength ? 1 : 0);
}

bool AreLetters(const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] < 'a' || p[i] > 'z') return false;
  return true;
}

const size_t kRecordHead = 9;  // offset, length, check value, code length

}  // namespace

CLattice::CLattice()
    : longestCode(0), longestInitials(0), bytesRead(0), opened(0), file(InvalidFileHandle()), directory(nullptr), directoryBytes(0), pageEntry(nullptr),
      pageCount(0), useClock(0) {
  for (int i = 0; i < kLatticeCachePages; ++i) {
    cachedPage[i] = -1;
    cacheUse[i] = 0;
  }
}

CLattice::~CLattice() { Close(); }

void CLattice::Close() {
  CloseFileHandle(file);
  file = InvalidFileHandle();
  free(directory);
  directory = nullptr;
  directoryBytes = 0;
  free(pageEntry);
  pageEntry = nullptr;
  pageCount = 0;
  longestCode = longestInitials = 0;
  for (int i = 0; i < kLatticeCachePages; ++i) {
    cachedPage[i] = -1;
    cacheUse[i] = 0;
  }
}

bool CLattice::Open(const char16_t* path) {
  Close();
  ++opened;
  bytesRead = 0;
  PlatformHandle f = OpenExistingForRead(path, kShareRead);
  if (f == InvalidFileHandle()) return false;
  unsigned char header[kLatticeHeaderBytes];
  uint32_t size = 0, got = 0;
  bool ok = QueryFileSize(f, &size) && ReadFileBytes(f, header, kLatticeHeaderBytes, &got) && got == kLatticeHeaderBytes &&
            memcmp(header, kLatticeMagic, 4) == 0;
  uint32_t pages = ok ? U32At(header + 4) : 0, dirOffset = ok ? U32At(header + 8) : 0, dirBytes = ok ? U32At(header + 12) : 0;
  ok = ok && U32At(header + 16) == size && dirOffset >= kLatticeHeaderBytes && dirOffset <= size && dirBytes == size - dirOffset &&
       dirBytes <= kLatticeMaxDirectoryBytes && pages > 0 && pages <= kLatticeMaxPages;
  uint32_t longest = ok ? U32At(header + 20) : 0, initials = ok ? U32At(header + 24) : 0;
  ok = ok && longest >= 1 && longest <= uint32_t(kLatticeMaxCode) && initials <= longest;
  unsigned char* dir = ok ? static_cast<unsigned char*>(malloc(dirBytes)) : nullptr;
  uint32_t* entries = ok ? static_cast<uint32_t*>(malloc(pages * sizeof(uint32_t))) : nullptr;
  ok = ok && dir != nullptr && entries != nullptr && SeekFileTo(f, dirOffset) && ReadFileBytes(f, dir, dirBytes, &got) &&
       got == dirBytes && LatticeCheck(dir, dirBytes) == U32At(header + 28);
  // Every record in place: pages one after another from the header up to
  // the directory, each at most a page long, first codes ascending.
  uint32_t at = 0, expected = kLatticeHeaderBytes;
  for (uint32_t p = 0; ok && p < pages; ++p) {
    ok = dirBytes - at >= kRecordHead;
    if (!ok) break;
    const unsigned char* r = dir + at;
    uint32_t offset = U32At(r), length = U16At(r + 4), keyLength = r[8];
    ok = offset == expected && length > 0 && length <= kLatticePageBytes && length <= dirOffset - offset && keyLength >= 1 &&
         keyLength <= uint32_t(kLatticeMaxCode) && dirBytes - at - kRecordHead >= keyLength && AreLetters(r + kRecordHead, keyLength);
    if (ok && p > 0) {
      const unsigned char* prev = dir + entries[p - 1];
      ok = CompareCodes(reinterpret_cast<const char*>(prev + kRecordHead), prev[8], r + kRecordHead, keyLength) < 0;
    }
    if (!ok) break;
    entries[p] = at;
    expected = offset + length;
    at += kRecordHead + keyLength;
  }
  ok = ok && at == dirBytes && expected == dirOffset;
  if (!ok) {
    free(dir);
    free(entries);
    CloseFileHandle(f);
    return false;
  }
  file = f;
  directory = dir;
  directoryBytes = dirBytes;
  pageEntry = entries;
  pageCount = pages;
  longestCode = longest;
  longestInitials = initials;
  return true;
}

int CLattice::PageFor(const char* code, size_t length) const {
  // The last page whose first code is not above the code.
  int low = 0, high = int(pageCount);
  while (low < high) {
    int mid = low + (high - low) / 2;
    const unsigned char* r = directory + pageEntry[mid];
    if (CompareCodes(code, length, r + kRecordHead, r[8]) >= 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low - 1;
}

const unsigned char* CLattice::LoadPage(int page, uint32_t* length) {
  const unsigned char* r = directory + pageEntry[page];
  *length = U16At(r + 4);
  // The page itself, or the slot used longest ago (free slots have use 0).
  int slot = -1, oldest = 0;
  for (int i = 0; i < kLatticeCachePages; ++i) {
    if (cachedPage[i] == page) slot = i;
    if (cacheUse[i] < cacheUse[oldest]) oldest = i;
  }
  if (slot < 0) {
    slot = oldest;
    cachedPage[slot] = -1;
    cacheUse[slot] = 0;
    uint32_t got = 0;
    if (!SeekFileTo(file, U32At(r)) || !ReadFileBytes(file, cache[slot], *length, &got) || got != *length) return nullptr;
    bytesRead += got;
    if ((LatticeCheck(cache[slot], *length) & 0xFFFF) != U16At(r + 6)) return nullptr;
    cachedPage[slot] = page;
  }
  cacheUse[slot] = ++useClock;
  return cache[slot];
}

int CLattice::Find(const char* code, size_t length, LatticeWord* words) {
  if (!IsOpen() || length == 0 || length > longestCode) return 0;
  int page = PageFor(code, length);
  if (page < 0) return 0;
  uint32_t size = 0;
  const unsigned char* p = LoadPage(page, &size);
  if (p == nullptr) {
    Close();
    return 0;
  }
  // Walk the page's entries, rebuilding each code from the one before.
  char current[kLatticeMaxCode];
  size_t currentLength = 0;
  uint32_t at = 0;
  bool first = true;
  while (at < size) {
    if (size - at < 2) break;
    uint32_t shared = p[at], more = p[at + 1];
    at += 2;
    if (shared > currentLength || (first && shared != 0) || shared + more > uint32_t(kLatticeMaxCode) || size - at < more + 1) break;
    memcpy(current + shared, p + at, more);
    currentLength = shared + more;
    at += more;
    first = false;
    uint32_t count = p[at++];
    if (count == 0 || count > uint32_t(kLatticeWordsPerCode)) break;
    int c = CompareCodes(code, length, reinterpret_cast<const unsigned char*>(current), currentLength);
    int n = 0;
    bool wordsOk = true;
    for (uint32_t w = 0; w < count; ++w) {
      if (size - at < 2) {
        wordsOk = false;
        break;
      }
      uint32_t cost = p[at], bytes = p[at + 1];
      at += 2;
      if (bytes == 0 || bytes > uint32_t(kLatticeMaxWordBytes) || size - at < bytes) {
        wordsOk = false;
        break;
      }
      if (c == 0) {
        words[n].cost = uint8_t(cost);
        words[n].length = uint8_t(bytes);
        memcpy(words[n].gbk, p + at, bytes);
        words[n].gbk[bytes] = 0;
        ++n;
      }
      at += bytes;
    }
    if (!wordsOk) break;
    if (c == 0) return n;
    if (c < 0) return 0;  // the codes ascend: it is not on the page
  }
  if (at != size) Close();  // a page that checks out but does not parse
  return 0;
}

void OpenLatticeBeside(const char16_t* tablePath) {
  size_t length = 0;
  while (tablePath != nullptr && tablePath[length] != 0) ++length;
  const size_t kMaxPath = 260;
  if (length <= 4 || length >= kMaxPath) {
    Lattice.Close();
    return;
  }
  char16_t path[kMaxPath + 4];
  memcpy(path, tablePath, (length - 4) * sizeof(char16_t));
  const char16_t ext[] = u".lat";
  memcpy(path + length - 4, ext, sizeof(ext));
  Lattice.Open(path);
}
