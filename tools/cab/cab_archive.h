// Reads a Microsoft cabinet held in memory: its folders, its members and
// their data. Only uncompressed folders are read, which is the form device
// installers accept everywhere; single cabinets only (no continuation into a
// previous or next cabinet).
//
// Open checks the whole container before it reports success: every offset,
// length and count against the size of the data, every data block (and its
// checksum when it has one), and that each member lies inside its folder's
// data. After a successful Open, Extract cannot fail for a listed member.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CabMember {
  std::string name;        // as stored, at most 255 bytes
  uint32_t size = 0;       // uncompressed bytes
  uint32_t offset = 0;     // start within its folder's uncompressed data
  uint16_t folder = 0;     // index into the cabinet's folders
  uint16_t date = 0;       // DOS date and time, as stored
  uint16_t time = 0;
  uint16_t attributes = 0;
};

class CCabArchive {
 public:
  // Limits that keep a hostile cabinet from costing much memory or time.
  static const size_t kMaxBytes = 64u << 20;
  static const uint32_t kMaxBlockBytes = 32768;

  // Reads the directory of the cabinet in data[0, size). The data is not
  // copied: it must stay alive and unchanged while the archive is used.
  // Returns false, with a message for the user in error, when the cabinet is
  // damaged, cut short or of a kind this reader does not handle.
  bool Open(const uint8_t* data, size_t size, std::string* error);

  const std::vector<CabMember>& members() const { return memberList; }
  // The index of the member of that exact name, or -1.
  int Find(const std::string& name) const;
  // Copies a member's bytes into out. False only for an index out of range.
  bool Extract(size_t index, std::vector<uint8_t>* out) const;

  // Where the header puts the folder and member lists (cab_archive.cpp).
  struct Layout;

 private:
  struct Block {
    size_t fileOffset;   // where its bytes start in the cabinet
    uint32_t start;      // its place in the folder's data
    uint32_t size;
  };
  struct Folder {
    std::vector<Block> blocks;
    uint32_t size = 0;   // the folder's data in all
  };

  // One decoder per record, each false with a message in error. The member
  // list's entries end before dataStart; *next is where the following one begins.
  bool ReadFolders(const Layout& layout, std::string* error);
  bool ReadFolder(size_t at, size_t dataReserve, Folder* folder, size_t index, std::string* error);
  // The data block whose header is at pos, named block in messages; *next is
  // where the following block's header begins.
  bool ReadBlock(size_t pos, size_t dataReserve, const std::string& block, Block* out, size_t* next,
                 std::string* error) const;
  bool ReadMembers(const Layout& layout, std::string* error);
  bool ReadMember(size_t pos, size_t dataStart, size_t index, CabMember* m, size_t* next, std::string* error) const;

  const uint8_t* bytes = nullptr;
  size_t byteCount = 0;
  std::vector<Folder> folders;
  std::vector<CabMember> memberList;
};

// The checksum of a data block's bytes, continued from seed (the cabinet
// format's XOR of little-endian 32-bit words, with the tail bytes folded in).
uint32_t CabChecksum(const uint8_t* data, size_t size, uint32_t seed);
