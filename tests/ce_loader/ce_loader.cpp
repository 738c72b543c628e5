/*
 * Turns a 32-bit ARM PE file into code that can be called in place. Load validates the headers,
 * copies headers and sections to their relative addresses, then relocates, binds imports and
 * records exports, with these later steps reading their tables from the mapping and not from the
 * file. Attach and Detach jump to the entry point that Load recorded, so they need a Load that
 * returned true. The destructor unmaps the image, and the pointers that Export gave out end with
 * it.
 */
#include "tests/ce_loader/ce_loader.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

const uint16_t kMachineArm = 0x01C0;
const int kRelocationHighLow = 3;
const int kRelocationAbsolute = 0;

// Reads little-endian values from the file, refusing reads past its end.
struct Bytes {
  const std::vector<uint8_t>& data;
  // Stays false after the first refused read, so a caller can read several fields and test once; a
  // refused read yields 0.
  bool ok = true;
  uint32_t U32(uint32_t at) {
    // Compares by subtraction because at + 4 can wrap: 0xFFFFFFFE + 4 is 2, which would pass a
    // plain test.
    if (at > data.size() || data.size() - at < 4) {
      ok = false;
      return 0;
    }
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24;
  }
  uint16_t U16(uint32_t at) {
    if (at > data.size() || data.size() - at < 2) {
      ok = false;
      return 0;
    }
    return uint16_t(data[at] | data[at + 1] << 8);
  }
};

// Changes ASCII letters only, so that a library name matches the table's lower-case keys whatever
// its spelling in the image.
std::string Lower(std::string s) {
  for (char& c : s) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

}  // namespace

CeImage::~CeImage() {
  if (base != nullptr) munmap(base, size);
}

bool CeImage::Load(const std::string& path, const ImportTable& imports, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Bytes b{file};
  if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z') {
    *error = path + ": not an image";
    return false;
  }
  const uint32_t pe = b.U32(0x3C);
  // An offset past the end of the file reads as 0 and so fails the signature test.
  if (b.U32(pe) != 0x00004550 || b.U16(pe + 4) != kMachineArm || b.U16(pe + 24) != 0x10B) {
    *error = path + ": not a 32-bit ARM image";
    return false;
  }
  const uint16_t sectionCount = b.U16(pe + 6);
  const uint32_t optional = pe + 24;
  // The optional header's length comes from the file header, so the section table is found
  // whatever that length is.
  const uint32_t sectionTable = optional + b.U16(pe + 20);
  entry = b.U32(optional + 16);
  preferredBase = b.U32(optional + 28);
  size = b.U32(optional + 56);
  const uint32_t headerSize = b.U32(optional + 60);
  // Directory entries are 8 bytes each, from offset 96 of the optional header: entry 5, the
  // relocations, has its address at 136 and its size at 140.
  auto directory = [&](int k, uint32_t* rva, uint32_t* bytes) {
    *rva = b.U32(optional + 96 + 8 * k);
    *bytes = b.U32(optional + 100 + 8 * k);
  };
  // The header size must fit both the file and the mapping, since the copy below reads one and
  // writes the other.
  if (!b.ok || size == 0 || size > (64u << 20) || headerSize > file.size() || headerSize > size) {
    *error = path + ": bad header";
    return false;
  }

  // Anywhere but the preferred base: the relocations must do their work.
  void* place = mmap(nullptr, size, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (place != MAP_FAILED && reinterpret_cast<uintptr_t>(place) == preferredBase) {
    // The first mapping is still held while the second is requested, so the system cannot hand out
    // the preferred base again.
    void* other = mmap(nullptr, size, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    munmap(place, size);
    place = other;
  }
  if (place == MAP_FAILED) {
    *error = "no memory for the image";
    return false;
  }
  // Set before anything else can fail, so that the destructor unmaps the image after an
  // unsuccessful Load too.
  base = static_cast<uint8_t*>(place);
  memcpy(base, file.data(), headerSize);
  for (uint16_t k = 0; k < sectionCount; ++k) {
    const uint32_t at = sectionTable + 40 * k;
    const uint32_t virtualSize = b.U32(at + 8), rva = b.U32(at + 12), rawSize = b.U32(at + 16), rawAt = b.U32(at + 20);
    // File data may be padded beyond the section's size, or be shorter than it. With a virtual
    // size of 0x3000 and 0x200 bytes in the file, 0x200 are copied and the rest stays zero, as
    // anonymous memory starts.
    const uint32_t copy = std::min(virtualSize, rawSize);
    if (!b.ok || rva > size || size - rva < virtualSize || rawAt > file.size() || file.size() - rawAt < copy) {
      *error = path + ": a section lies outside the image";
      return false;
    }
    memcpy(base + rva, file.data() + rawAt, copy);
  }
  auto inImage = [&](uint32_t rva, uint32_t bytes) { return rva <= size && size - rva >= bytes; };

  // Base relocations.
  const uint32_t delta = uint32_t(reinterpret_cast<uintptr_t>(base)) - preferredBase;
  uint32_t relocRva, relocBytes;
  directory(5, &relocRva, &relocBytes);
  if (!inImage(relocRva, relocBytes)) {
    *error = path + ": relocations outside the image";
    return false;
  }
  for (uint32_t at = relocRva; at + 8 <= relocRva + relocBytes;) {
    uint32_t page, blockBytes;
    memcpy(&page, base + at, 4);
    memcpy(&blockBytes, base + at + 4, 4);
    // The block size counts its own 8-byte header; a size of 0 would keep the loop at the same
    // block for ever.
    if (blockBytes < 8 || blockBytes > relocRva + relocBytes - at) {
      *error = path + ": bad relocation block";
      return false;
    }
    for (uint32_t e = at + 8; e + 2 <= at + blockBytes; e += 2) {
      uint16_t item;
      memcpy(&item, base + e, 2);
      const int type = item >> 12;
      // The top four bits are the type and the low twelve the offset in the page: item 0x3124 in
      // page 0x2000 is type 3 at 0x2124.
      const uint32_t site = page + (item & 0xFFF);
      if (type == kRelocationAbsolute) continue;
      if (type != kRelocationHighLow || !inImage(site, 4)) {
        *error = path + ": relocation of type " + std::to_string(type) + " at " + std::to_string(site);
        return false;
      }
      uint32_t value;
      memcpy(&value, base + site, 4);
      value += delta;
      memcpy(base + site, &value, 4);
      ++relocationsApplied;
    }
    at += blockBytes;
  }

  // Imports, bound by name.
  uint32_t importRva, importBytes;
  directory(1, &importRva, &importBytes);
  std::string missing;
  for (uint32_t d = importRva; importRva != 0; d += 20) {
    if (!inImage(d, 20)) {
      *error = path + ": import directory outside the image";
      return false;
    }
    uint32_t lookup, nameRva, iat;
    memcpy(&lookup, base + d, 4);
    memcpy(&nameRva, base + d + 12, 4);
    memcpy(&iat, base + d + 16, 4);
    if (nameRva == 0) break;
    if (!inImage(nameRva, 1) || memchr(base + nameRva, 0, size - nameRva) == nullptr) {
      *error = path + ": bad library name";
      return false;
    }
    const std::string library = Lower(reinterpret_cast<const char*>(base + nameRva));
    // Without a lookup table the address table holds the same entries; each is read before its own
    // slot is overwritten, so binding in place works.
    if (lookup == 0) lookup = iat;
    for (uint32_t k = 0;; ++k) {
      uint32_t item;
      if (!inImage(lookup + 4 * k, 4) || !inImage(iat + 4 * k, 4)) {
        *error = path + ": import table outside the image";
        return false;
      }
      memcpy(&item, base + lookup + 4 * k, 4);
      if (item == 0) break;
      // The top bit marks an import by ordinal. Otherwise the item points to a 2-byte hint with
      // the name after it, hence the + 2.
      if ((item & 0x80000000u) != 0 || !inImage(item + 2, 1) || memchr(base + item + 2, 0, size - item - 2) == nullptr) {
        *error = path + ": an import by ordinal or without a name in " + library;
        return false;
      }
      const std::string name = library + "!" + reinterpret_cast<const char*>(base + item + 2);
      auto found = imports.find(name);
      if (found == imports.end()) {
        missing += " " + name;
        continue;
      }
      const uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(found->second));
      memcpy(base + iat + 4 * k, &address, 4);
      importsBound.push_back(name);
    }
  }
  if (!missing.empty()) {
    *error = path + ": imports the loader does not provide:" + missing;
    return false;
  }

  // Exports by name.
  uint32_t exportRva, exportBytes;
  directory(0, &exportRva, &exportBytes);
  if (exportRva != 0) {
    if (!inImage(exportRva, 40)) {
      *error = path + ": export directory outside the image";
      return false;
    }
    uint32_t functionCount, nameCount, functions, names, ordinals;
    memcpy(&functionCount, base + exportRva + 20, 4);
    memcpy(&nameCount, base + exportRva + 24, 4);
    memcpy(&functions, base + exportRva + 28, 4);
    memcpy(&names, base + exportRva + 32, 4);
    memcpy(&ordinals, base + exportRva + 36, 4);
    for (uint32_t k = 0; k < nameCount; ++k) {
      uint32_t nameAt, function;
      uint16_t ordinal;
      if (!inImage(names + 4 * k, 4) || !inImage(ordinals + 2 * k, 2)) return false;
      memcpy(&nameAt, base + names + 4 * k, 4);
      memcpy(&ordinal, base + ordinals + 2 * k, 2);
      // A name's position selects an ordinal, and the ordinal selects the function: if name 2 has
      // ordinal 5, its address is functions[5].
      if (ordinal >= functionCount || !inImage(functions + 4 * ordinal, 4) || !inImage(nameAt, 1) ||
          memchr(base + nameAt, 0, size - nameAt) == nullptr) {
        *error = path + ": bad export table";
        return false;
      }
      memcpy(&function, base + functions + 4 * ordinal, 4);
      exports[reinterpret_cast<const char*>(base + nameAt)] = function;
    }
  }
  // ARM's instruction cache does not follow data writes, so this must come after the last change
  // to the image and before Attach runs its code.
  __builtin___clear_cache(reinterpret_cast<char*>(base), reinterpret_cast<char*>(base + size));
  return true;
}

namespace {
typedef int (*EntryPoint)(void* instance, uint32_t reason, void* reserved);
}

// Reason 1 is DLL_PROCESS_ATTACH and 0 is DLL_PROCESS_DETACH; the mapping's base serves as the
// instance handle, as on Windows.
int CeImage::Attach() { return reinterpret_cast<EntryPoint>(base + entry)(base, 1, nullptr); }
int CeImage::Detach() { return reinterpret_cast<EntryPoint>(base + entry)(base, 0, nullptr); }

void* CeImage::Export(const std::string& name) const {
  auto found = exports.find(name);
  return found == exports.end() ? nullptr : base + found->second;
}
