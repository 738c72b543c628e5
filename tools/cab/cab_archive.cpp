/*
 * Parses a single uncompressed cabinet held in memory and copies its members out. Opening runs in
 * a fixed order: the header gives the positions, counts and reserve sizes, the folders are read
 * next with their data blocks, and the member list comes last, because members are checked against
 * folder sizes and the list must end where the blocks begin. Each step stops at the first failure
 * and leaves a message for the caller. The cabinet's bytes are not copied at opening, so the
 * caller's buffer must stay alive and unchanged until the last extraction. Extraction relies on
 * the ranges checked at opening and does not check them again.
 */
#include "tools/cab/cab_archive.h"

#include <cstring>

#include "tools/cab/cab_bytes.h"

namespace {

// Fixed sizes of the four record kinds. The folder record and the data block header may each be
// followed by reserve bytes, whose number comes from the header, so stepping over them takes both
// sizes.
const size_t kHeaderBytes = 36;
const size_t kFolderBytes = 8;
const size_t kFileBytes = 16;
const size_t kDataBytes = 8;
const uint16_t kPreviousCabinet = 0x0001;
const uint16_t kNextCabinet = 0x0002;
const uint16_t kReservePresent = 0x0004;
const uint16_t kCompressionMask = 0x000F;
// Without the terminating zero, which ReadMember allows for separately.
const size_t kMaxNameBytes = 255;

using cab_bytes::Inside;
using cab_bytes::Number;
using cab_bytes::U16;
using cab_bytes::U32;

}  // namespace

// XORs the data as four-byte words onto the seed. As it is all XOR, the result for one range can
// seed the next, which is how ReadBlock joins two ranges that do not lie in checksum order.
uint32_t CabChecksum(const uint8_t* data, size_t size, uint32_t seed) {
  uint32_t sum = seed;
  size_t words = size / 4;
  for (size_t i = 0; i < words; ++i) sum ^= U32(data + 4 * i);
  const uint8_t* tail = data + 4 * words;
  uint32_t last = 0;
  // The one to three bytes left over go in with the first one highest: a tail of 01 02 03 adds
  // 0x010203. The cases fall through on purpose, each taking one byte.
  switch (size % 4) {
    case 3: last |= static_cast<uint32_t>(*tail++) << 16; [[fallthrough]];
    case 2: last |= static_cast<uint32_t>(*tail++) << 8; [[fallthrough]];
    case 1: last |= *tail; break;
    default: break;
  }
  return sum ^ last;
}

// The caller must have checked that the header and its reserve at pos lie inside the cabinet; the
// payload is checked here. Sets the block's place and size in the file but leaves its start within
// the folder to ReadFolder.
bool CCabArchive::ReadBlock(size_t pos, size_t dataReserve, const std::string& block, Block* out, size_t* next,
                            std::string* error) const {
  uint32_t stored = U32(bytes + pos);
  uint16_t packed = U16(bytes + pos + 4);
  uint16_t unpacked = U16(bytes + pos + 6);
  size_t dataAt = pos + kDataBytes + dataReserve;
  // Stored data has the same size packed and unpacked, so a difference means a bad header.
  if (packed != unpacked || unpacked > kMaxBlockBytes) {
    *error = block + " has an impossible size (" + Number(packed) + " bytes stored for " + Number(unpacked) + ")";
    return false;
  }
  // Has to come before the checksum, which reads the whole payload.
  if (!Inside(dataAt, packed, byteCount)) {
    *error = block + " runs past the end of the cabinet";
    return false;
  }
  // A stored checksum of zero means that the block carries none.
  if (stored != 0) {
    // The payload is summed first, then the four bytes of the two size fields, with the payload's
    // sum as seed.
    uint32_t sum = CabChecksum(bytes + pos + 4, 4, CabChecksum(bytes + dataAt, packed, 0));
    if (sum != stored) {
      *error = block + " is damaged (checksum mismatch)";
      return false;
    }
  }
  // Points at the payload, not at the block's header; ReadMembers subtracts the header and reserve
  // again to find where the block begins.
  out->fileOffset = dataAt;
  out->size = unpacked;
  *next = dataAt + packed;
  return true;
}

// ReadFolders has already made sure that the folder record at this position lies before the member
// list.
bool CCabArchive::ReadFolder(size_t at, size_t dataReserve, Folder* folder, size_t index,
                             std::string* error) {
  const std::string which = "folder " + Number(index);
  uint32_t first = U32(bytes + at);
  uint16_t blockCount = U16(bytes + at + 4);
  uint16_t compression = U16(bytes + at + 6);
  if ((compression & kCompressionMask) != 0) {
    *error = which + " is compressed (method " + Number(compression & kCompressionMask) +
             "); only uncompressed cabinets can be installed";
    return false;
  }
  // Also keeps the subtraction in the next check from wrapping.
  if (first > byteCount) {
    *error = which + "'s data starts past the end of the cabinet (at " + Number(first) + " of " + Number(byteCount) +
             ")";
    return false;
  }
  // Each block has at least its fixed header: a count beyond what the file
  // can hold is refused before anything is allocated.
  if (blockCount > (byteCount - first) / (kDataBytes + dataReserve)) {
    *error = which + " claims " + Number(blockCount) + " data blocks, more than the cabinet can hold";
    return false;
  }
  folder->blocks.reserve(blockCount);
  size_t pos = first;
  uint64_t total = 0;
  for (uint16_t b = 0; b < blockCount; ++b) {
    // The count check above allows for headers only. Payloads move pos further on, so each header
    // needs its own check before ReadBlock reads it.
    if (!Inside(pos, kDataBytes + dataReserve, byteCount)) {
      *error = which + " claims " + Number(blockCount) + " data blocks; block " + Number(b) +
               " starts past the end of the cabinet (at " + Number(pos) + " of " + Number(byteCount) + ")";
      return false;
    }
    // The start is the sum of the sizes before this block, its position in the folder's joined
    // data. The cast loses nothing: 65535 blocks of at most 65535 bytes come to 4294836225, which
    // fits 32 bits.
    Block block = {0, static_cast<uint32_t>(total), 0};
    if (!ReadBlock(pos, dataReserve, which + ", data block " + Number(b), &block, &pos, error)) return false;
    folder->blocks.push_back(block);
    total += block.size;
  }
  if (total > UINT32_MAX) {
    *error = which + " holds more data than a cabinet can";
    return false;
  }
  folder->size = static_cast<uint32_t>(total);
  return true;
}

// Open reads the cabinet one record at a time: the header, each folder, each
// member, each with its own bounds checks (cab_bytes.h) before any field of
// it is used, as littlefs decodes its superblock field by field
// (lfs_superblock_fromle32).

// Where the header puts the other records.
struct CCabArchive::Layout {
  uint32_t filesAt = 0;       // the member list
  uint16_t folderCount = 0;
  uint16_t fileCount = 0;
  size_t foldersAt = 0;       // the folder list, after the header and its reserve
  size_t folderReserve = 0;   // extra bytes of each folder record
  size_t dataReserve = 0;     // extra bytes of each data block's header
};

namespace {

// The reserve after the fixed header: its own size and those of the folder
// and data block records; the folder list starts after it.
bool ReadCabReserve(const uint8_t* data, size_t size, CCabArchive::Layout* layout, std::string* error) {
  size_t pos = kHeaderBytes;
  if (!Inside(pos, 4, size)) {
    *error = "the cabinet is cut short inside its header";
    return false;
  }
  // Two bytes for the header's own reserve, then one byte each for the folder and data block
  // reserves.
  size_t headerReserve = U16(data + pos);
  layout->folderReserve = data[pos + 2];
  layout->dataReserve = data[pos + 3];
  pos += 4;
  if (!Inside(pos, headerReserve, size)) {
    *error = "the cabinet's header reserve runs past its end";
    return false;
  }
  // With a header reserve of 20 the folder list starts at 36 + 4 + 20 = 60.
  layout->foldersAt = pos + headerReserve;
  return true;
}

// The fixed header: size, signature, version, flags; then its reserve.
bool ReadCabHeader(const uint8_t* data, size_t size, CCabArchive::Layout* layout, std::string* error) {
  if (size < kHeaderBytes) {
    *error = "the cabinet is cut short: " + Number(size) + " bytes, less than its " + Number(kHeaderBytes) +
             "-byte header";
    return false;
  }
  if (std::memcmp(data, "MSCF", 4) != 0) {
    *error = "this is not a cabinet (no MSCF signature)";
    return false;
  }
  if (size > CCabArchive::kMaxBytes) {
    *error = "the cabinet is too large (" + Number(size) + " bytes)";
    return false;
  }
  uint32_t declared = U32(data + 8);
  // The sizes must match exactly, so extra bytes after the cabinet are refused as well as missing
  // ones.
  if (declared != size) {
    *error = declared > size ? "the cabinet is cut short: its header says " + Number(declared) + " bytes, the file has " +
                                   Number(size)
                             : "the cabinet's header says " + Number(declared) + " bytes, the file has " + Number(size);
    return false;
  }
  layout->filesAt = U32(data + 16);
  uint8_t minor = data[24], major = data[25];
  layout->folderCount = U16(data + 26);
  layout->fileCount = U16(data + 28);
  uint16_t flags = U16(data + 30);
  if (major != 1) {
    *error = "the cabinet has format version " + Number(major) + "." + Number(minor) + ", not 1.x";
    return false;
  }
  if ((flags & (kPreviousCabinet | kNextCabinet)) != 0) {
    *error = "the cabinet continues in another cabinet; only single cabinets can be installed";
    return false;
  }
  // Without the reserve flag the folders follow the fixed header directly and the other reserves
  // keep their zero defaults; otherwise ReadCabReserve replaces this position.
  layout->foldersAt = kHeaderBytes;
  return (flags & kReservePresent) == 0 || ReadCabReserve(data, size, layout, error);
}

}  // namespace

bool CCabArchive::ReadFolders(const Layout& layout, std::string* error) {
  if (layout.folderCount == 0) {
    *error = "the cabinet has no folder";
    return false;
  }
  if (!Inside(layout.filesAt, 0, byteCount)) {
    *error = "the cabinet's member list starts at " + Number(layout.filesAt) + ", past its end (" +
             Number(byteCount) + ")";
    return false;
  }
  // The folder list lies between the header and the member list.
  size_t pos = layout.foldersAt;
  // The first test keeps the subtraction from wrapping. With folders at 36, members at 60 and no
  // reserve, 24 / 8 allows three folders.
  if (layout.filesAt < pos || layout.folderCount > (layout.filesAt - pos) / (kFolderBytes + layout.folderReserve)) {
    *error = "the cabinet claims " + Number(layout.folderCount) + " folders, more than it can hold";
    return false;
  }
  folders.resize(layout.folderCount);
  for (uint16_t f = 0; f < layout.folderCount; ++f) {
    if (!ReadFolder(pos, layout.dataReserve, &folders[f], f, error)) return false;
    pos += kFolderBytes + layout.folderReserve;
  }
  return true;
}

bool CCabArchive::ReadMember(size_t pos, size_t dataStart, size_t index, CabMember* m, size_t* next,
                             std::string* error) const {
  const std::string which = "member " + Number(index);
  if (!Inside(pos, kFileBytes, byteCount)) {
    *error = which + " lies past the end of the cabinet";
    return false;
  }
  // Stricter than the check before it, as dataStart is at most byteCount; the two are apart to
  // give different messages.
  if (!Inside(pos, kFileBytes, dataStart)) {
    *error = "the member list runs into the cabinet's data at member " + Number(index);
    return false;
  }
  m->size = U32(bytes + pos);
  m->offset = U32(bytes + pos + 4);
  m->folder = U16(bytes + pos + 8);
  m->date = U16(bytes + pos + 10);
  m->time = U16(bytes + pos + 12);
  m->attributes = U16(bytes + pos + 14);
  size_t nameAt = pos + kFileBytes;
  // Looks for the terminator within 256 bytes, or fewer if the data begins sooner, so the search
  // stays inside the member list.
  size_t limit = dataStart - nameAt < kMaxNameBytes + 1 ? dataStart - nameAt : kMaxNameBytes + 1;
  const void* end = std::memchr(bytes + nameAt, 0, limit);
  if (end == nullptr) {
    *error = which + " has no terminated name";
    return false;
  }
  size_t nameLength = static_cast<const uint8_t*>(end) - (bytes + nameAt);
  if (nameLength == 0) {
    *error = which + " has an empty name";
    return false;
  }
  m->name.assign(reinterpret_cast<const char*>(bytes + nameAt), nameLength);
  if (m->folder >= folders.size()) {
    *error = "member " + m->name + " names folder " + Number(m->folder) + ", the cabinet has " +
             Number(folders.size());
    return false;
  }
  const Folder& folder = folders[m->folder];
  // Written as a subtraction because offset plus size could overflow 32 bits. In a folder of 100
  // bytes, a member at 60 may have 40 bytes but not 41.
  if (m->offset > folder.size || m->size > folder.size - m->offset) {
    *error = "member " + m->name + " (" + Number(m->size) + " bytes at " + Number(m->offset) +
             ") lies past the end of its folder's " + Number(folder.size) + " bytes";
    return false;
  }
  *next = nameAt + nameLength + 1;
  return true;
}

bool CCabArchive::ReadMembers(const Layout& layout, std::string* error) {
  if (layout.fileCount == 0) {
    *error = "the cabinet has no members";
    return false;
  }
  // The member list ends where the data begins.
  size_t dataStart = byteCount;
  for (const Folder& folder : folders) {
    // Takes the lowest block header of all folders, since folders need not store their data in
    // list order. A folder without blocks sets no limit; if none has blocks, the list may run to
    // the end of the cabinet.
    if (!folder.blocks.empty() && folder.blocks[0].fileOffset - kDataBytes - layout.dataReserve < dataStart) {
      dataStart = folder.blocks[0].fileOffset - kDataBytes - layout.dataReserve;
    }
  }
  // A member takes at least 17 bytes, its record and a terminator, so 40 bytes can hold two at
  // most. This bounds the reservation below.
  if (dataStart < layout.filesAt || layout.fileCount > (dataStart - layout.filesAt) / (kFileBytes + 1)) {
    *error = "the cabinet claims " + Number(layout.fileCount) + " members, more than its member list can hold";
    return false;
  }
  memberList.reserve(layout.fileCount);
  size_t pos = layout.filesAt;
  for (uint16_t i = 0; i < layout.fileCount; ++i) {
    CabMember m;
    if (!ReadMember(pos, dataStart, i, &m, &pos, error)) return false;
    memberList.push_back(std::move(m));
  }
  return true;
}

// May be called again for another cabinet, as the earlier lists are cleared first. After a failure
// the lists may be partly filled, so use them only when this returned true.
bool CCabArchive::Open(const uint8_t* data, size_t size, std::string* error) {
  bytes = data;
  byteCount = size;
  folders.clear();
  memberList.clear();
  // The readers write to error without testing it, so a null pointer is replaced by a local
  // string.
  std::string ignored;
  if (error == nullptr) error = &ignored;
  Layout layout;
  return ReadCabHeader(data, size, &layout, error) && ReadFolders(layout, error) && ReadMembers(layout, error);
}

// Compares names byte for byte, case included, and returns the first match if a name occurs twice.
// The -1 for no match, passed on to Extract, becomes a huge index that is refused there.
int CCabArchive::Find(const std::string& name) const {
  for (size_t i = 0; i < memberList.size(); ++i) {
    if (memberList[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// A bad index returns false and leaves out as it was; otherwise its old contents are replaced. An
// empty member gives an empty result and true.
bool CCabArchive::Extract(size_t index, std::vector<uint8_t>* out) const {
  if (index >= memberList.size()) return false;
  const CabMember& m = memberList[index];
  const Folder& folder = folders[m.folder];
  out->clear();
  out->reserve(m.size);
  uint64_t from = m.offset, to = static_cast<uint64_t>(m.offset) + m.size;
  for (const Block& b : folder.blocks) {
    uint64_t blockEnd = static_cast<uint64_t>(b.start) + b.size;
    // Skips blocks that do not overlap the member. With blocks of 100 bytes, a member of 50 bytes
    // at 80 takes 80 to 100 from the first block and 100 to 130 from the second.
    if (blockEnd <= from || b.start >= to) continue;
    uint64_t lo = from > b.start ? from : b.start;
    uint64_t hi = to < blockEnd ? to : blockEnd;
    const uint8_t* p = bytes + b.fileOffset + (lo - b.start);
    out->insert(out->end(), p, p + (hi - lo));
  }
  return true;
}
