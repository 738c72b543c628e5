#include "tools/cab/setup_info.h"

#include <cstring>

#include "tools/cab/cab_bytes.h"

namespace {

enum Section { kStrings, kDirs, kFiles, kRegHives, kRegKeys, kLinks, kSectionCount };
const uint16_t kLastRoot = 4;  // HKEY_USERS

using cab_bytes::Inside;
using cab_bytes::Number;
using cab_bytes::U16;
using cab_bytes::U32;

// A NUL-terminated string that takes exactly length bytes (the NUL
// included); trailing NULs beyond the first are allowed.
bool ReadText(const uint8_t* p, size_t length, std::string* out) {
  if (length == 0) return false;
  const void* nul = std::memchr(p, 0, length);
  if (nul == nullptr) return false;
  out->assign(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(nul) - p);
  return true;
}

// A list of string IDs closed by 0 that takes exactly length bytes.
bool ReadIdList(const uint8_t* p, size_t length, std::vector<uint16_t>* out) {
  if (length < 2 || length % 2 != 0) return false;
  size_t count = length / 2;
  if (U16(p + 2 * (count - 1)) != 0) return false;
  out->clear();
  for (size_t i = 0; i + 1 < count; ++i) {
    uint16_t id = U16(p + 2 * i);
    if (id == 0) return false;
    out->push_back(id);
  }
  return true;
}

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>* out) : bytes(out) {}
  void Put16(uint16_t v) {
    bytes->push_back(static_cast<uint8_t>(v));
    bytes->push_back(static_cast<uint8_t>(v >> 8));
  }
  void Put32(uint32_t v) {
    Put16(static_cast<uint16_t>(v));
    Put16(static_cast<uint16_t>(v >> 16));
  }
  void PutByte(uint8_t v) { bytes->push_back(v); }
  void PutText(const std::string& s) {
    bytes->insert(bytes->end(), s.begin(), s.end());
    bytes->push_back(0);
  }
  void Set16(size_t at, uint16_t v) {
    (*bytes)[at] = static_cast<uint8_t>(v);
    (*bytes)[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void Set32(size_t at, uint32_t v) {
    Set16(at, static_cast<uint16_t>(v));
    Set16(at + 2, static_cast<uint16_t>(v >> 16));
  }
  size_t size() const { return bytes->size(); }

 private:
  std::vector<uint8_t>* bytes;
};

}  // namespace

const SetupString* SetupInfo::FindString(uint16_t id) const {
  for (const SetupString& s : strings) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

const SetupDir* SetupInfo::FindDir(uint16_t id) const {
  for (const SetupDir& d : dirs) {
    if (d.id == id) return &d;
  }
  return nullptr;
}

std::string SetupInfo::DirPath(uint16_t id) const {
  const SetupDir* dir = FindDir(id);
  std::string path;
  if (dir == nullptr) return path;
  for (uint16_t part : dir->parts) {
    const SetupString* s = FindString(part);
    if (s == nullptr) return std::string();
    if (!path.empty()) path += '\\';
    path += s->text;
  }
  return path;
}

// The reader goes one record at a time: the header, the table of sections,
// the names, then each section through a table of decoders (its name, the
// fixed size of its entries, the decoder of one entry), as littlefs decodes
// its superblock field by field (lfs_superblock_fromle32) and librime's
// Table::Load reads its parts in turn. The bounds of every entry are checked
// once, where the sections are walked, before its decoder sees it.
namespace {

// One entry of a section: its fixed part, whose last 16 bits give the length
// of the variable part after it, both inside the data.
struct Entry {
  const uint8_t* fixed;
  const uint8_t* rest;
  uint16_t length;
};

// What the decoders share: the model being filled and the IDs seen so far,
// for the references between sections (IDs are 16-bit).
struct Decoding {
  SetupInfo* info;
  std::vector<bool> stringSeen = std::vector<bool>(0x10000);
  std::vector<bool> dirSeen = std::vector<bool>(0x10000);
  std::vector<bool> fileSeen = std::vector<bool>(0x10000);
  std::vector<bool> hiveSeen = std::vector<bool>(0x10000);
};

// False, with "<what> uses string N, which does not exist", for a part that
// names a string not read before.
bool StringsExist(const std::vector<uint16_t>& parts, const Decoding& d, const std::string& what,
                  std::string* error) {
  for (uint16_t part : parts) {
    if (!d.stringSeen[part]) {
      *error = what + " uses string " + Number(part) + ", which does not exist";
      return false;
    }
  }
  return true;
}

// STRINGS: id, length, text.
bool DecodeString(const Entry& e, Decoding* d, std::string* error) {
  SetupString s;
  s.id = U16(e.fixed);
  if (!ReadText(e.rest, e.length, &s.text)) {
    *error = "string " + Number(s.id) + " is not terminated within its length";
    return false;
  }
  if (s.id == 0 || d->stringSeen[s.id]) {
    *error = "string id " + Number(s.id) + " is zero or repeated";
    return false;
  }
  d->stringSeen[s.id] = true;
  d->info->strings.push_back(std::move(s));
  return true;
}

// DIRS: id, length, path (string IDs).
bool DecodeDir(const Entry& e, Decoding* d, std::string* error) {
  SetupDir dir;
  dir.id = U16(e.fixed);
  if (!ReadIdList(e.rest, e.length, &dir.parts) || dir.parts.empty()) {
    *error = "directory " + Number(dir.id) + " has a malformed path";
    return false;
  }
  if (!StringsExist(dir.parts, *d, "directory " + Number(dir.id), error)) return false;
  if (dir.id == 0 || d->dirSeen[dir.id]) {
    *error = "directory id " + Number(dir.id) + " is zero or repeated";
    return false;
  }
  d->dirSeen[dir.id] = true;
  d->info->dirs.push_back(std::move(dir));
  return true;
}

// FILES: id, directory, unknown, flags, length, name.
bool DecodeFile(const Entry& e, Decoding* d, std::string* error) {
  SetupFile f;
  f.id = U16(e.fixed);
  f.dir = U16(e.fixed + 2);
  f.unknown = U16(e.fixed + 4);
  f.flags = U32(e.fixed + 6);
  if (!ReadText(e.rest, e.length, &f.name) || f.name.empty()) {
    *error = "file " + Number(f.id) + " has no terminated name";
    return false;
  }
  if (!d->dirSeen[f.dir]) {
    *error = "file " + f.name + " goes to directory " + Number(f.dir) + ", which does not exist";
    return false;
  }
  if (f.id == 0 || d->fileSeen[f.id]) {
    *error = "file id " + Number(f.id) + " is zero or repeated";
    return false;
  }
  d->fileSeen[f.id] = true;
  d->info->files.push_back(std::move(f));
  return true;
}

// REGHIVES: id, root, unknown, length, path (string IDs).
bool DecodeRegHive(const Entry& e, Decoding* d, std::string* error) {
  const uint16_t id = U16(e.fixed), root = U16(e.fixed + 2);
  std::vector<uint16_t> parts;
  if (root == 0 || root > kLastRoot || !ReadIdList(e.rest, e.length, &parts)) {
    *error = "registry hive " + Number(id) + " is malformed";
    return false;
  }
  if (!StringsExist(parts, *d, "registry hive " + Number(id), error)) return false;
  d->hiveSeen[id] = true;
  return true;
}

// REGKEYS: id, hive, substitution, flags, length, data.
bool DecodeRegKey(const Entry& e, Decoding* d, std::string* error) {
  const uint16_t id = U16(e.fixed), hive = U16(e.fixed + 2);
  if (!d->hiveSeen[hive] || std::memchr(e.rest, 0, e.length) == nullptr) {
    *error = "registry entry " + Number(id) + " is malformed or names a missing hive";
    return false;
  }
  return true;
}

// LINKS: id, unknown, base folder, target, type, length, path (string IDs).
bool DecodeLink(const Entry& e, Decoding* d, std::string* error) {
  const uint16_t id = U16(e.fixed);
  std::vector<uint16_t> parts;
  if (!ReadIdList(e.rest, e.length, &parts)) {
    *error = "shortcut " + Number(id) + " is malformed";
    return false;
  }
  return StringsExist(parts, *d, "shortcut " + Number(id), error);
}

struct SectionDecoder {
  const char* name;
  size_t entryBytes;  // the fixed part of one entry, its length field last
  bool (*decode)(const Entry& entry, Decoding* d, std::string* error);
};

// In the order the sections are read: a directory names strings, a file a
// directory, a registry entry a hive.
const SectionDecoder kSections[kSectionCount] = {
    {"STRINGS", 4, DecodeString}, {"DIRS", 4, DecodeDir},         {"FILES", 12, DecodeFile},
    {"REGHIVES", 8, DecodeRegHive}, {"REGKEYS", 12, DecodeRegKey}, {"LINKS", 12, DecodeLink},
};

// The table of sections: for each, its entry count and its offset.
struct SectionTable {
  uint16_t counts[kSectionCount];
  uint32_t offsets[kSectionCount];
};

// The fixed header: signature, size, processor and versions.
bool ReadHeader(const uint8_t* data, size_t size, SetupInfo* info, std::string* error) {
  if (size < kSetupHeaderBytes) {
    *error = "the installation data is cut short: " + Number(size) + " bytes, less than its " +
             Number(kSetupHeaderBytes) + "-byte header";
    return false;
  }
  if (U32(data) != kSetupInfoMagic) {
    *error = "the installation data does not start with MSCE";
    return false;
  }
  uint32_t declared = U32(data + 8);
  if (declared != size) {
    *error = "the installation data says it has " + Number(declared) + " bytes, the member has " + Number(size);
    return false;
  }
  info->processor = U32(data + 20);
  info->minMajor = U32(data + 24);
  info->minMinor = U32(data + 28);
  info->maxMajor = U32(data + 32);
  info->maxMinor = U32(data + 36);
  info->minBuild = U32(data + 40);
  info->maxBuild = U32(data + 44);
  return true;
}

// Counts at 48, offsets at 60; a section with entries must start inside the
// data and have room for their fixed parts.
bool ReadSectionTable(const uint8_t* data, size_t size, SectionTable* table, std::string* error) {
  for (int s = 0; s < kSectionCount; ++s) {
    table->counts[s] = U16(data + 48 + 2 * s);
    table->offsets[s] = U32(data + 60 + 4 * s);
    if (table->counts[s] == 0) continue;
    if (!Inside(table->offsets[s], 0, size)) {
      *error = std::string("the ") + kSections[s].name + " section starts at " + Number(table->offsets[s]) +
               ", past the end of the installation data (" + Number(size) + " bytes)";
      return false;
    }
    if (table->counts[s] > (size - table->offsets[s]) / kSections[s].entryBytes) {
      *error = std::string("the ") + kSections[s].name + " section claims " + Number(table->counts[s]) +
               " entries, more than the installation data can hold";
      return false;
    }
  }
  return true;
}

// The application and provider names: offset and length at 84 and 88.
bool ReadNames(const uint8_t* data, size_t size, SetupInfo* info, std::string* error) {
  struct NamedText {
    size_t at;
    const char* what;
    std::string* out;
  } texts[] = {{84, "application name", &info->appName}, {88, "provider name", &info->provider}};
  for (const NamedText& t : texts) {
    uint16_t at = U16(data + t.at), length = U16(data + t.at + 2);
    if (!Inside(at, length, size) || !ReadText(data + at, length, t.out)) {
      *error = std::string("the ") + t.what + " lies outside the installation data or is not terminated";
      return false;
    }
  }
  return true;
}

// The unsupported platforms: offset and length at 92, names closed by an
// empty one; none when the length is 0.
bool ReadUnsupported(const uint8_t* data, size_t size, SetupInfo* info, std::string* error) {
  uint16_t at = U16(data + 92), length = U16(data + 94);
  if (length == 0) return true;
  if (!Inside(at, length, size) || length < 2 || data[at + length - 1] != 0 || data[at + length - 2] != 0) {
    *error = "the list of unsupported platforms lies outside the installation data or is not closed";
    return false;
  }
  size_t p = at, end = at + length - 1;
  while (p < end && data[p] != 0) {
    size_t n = strnlen(reinterpret_cast<const char*>(data + p), end - p);
    info->unsupported.emplace_back(reinterpret_cast<const char*>(data + p), n);
    p += n + 1;
  }
  return true;
}

// Walks the count entries of section s from its offset, each inside the
// data, through the section's decoder.
bool ReadSection(int s, const uint8_t* data, size_t size, const SectionTable& table, Decoding* d,
                 std::string* error) {
  const SectionDecoder& section = kSections[s];
  size_t pos = table.offsets[s];
  for (uint16_t i = 0; i < table.counts[s]; ++i) {
    if (!Inside(pos, section.entryBytes, size) ||
        !Inside(pos + section.entryBytes, U16(data + pos + section.entryBytes - 2), size)) {
      *error = std::string("the ") + section.name + " section runs past the end of the installation data";
      return false;
    }
    const Entry entry = {data + pos, data + pos + section.entryBytes, U16(data + pos + section.entryBytes - 2)};
    if (!section.decode(entry, d, error)) return false;
    pos += section.entryBytes + entry.length;
  }
  return true;
}

}  // namespace

bool ReadSetupInfo(const uint8_t* data, size_t size, SetupInfo* info, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  *info = SetupInfo();
  SectionTable table;
  if (!ReadHeader(data, size, info, error) || !ReadSectionTable(data, size, &table, error) ||
      !ReadNames(data, size, info, error) || !ReadUnsupported(data, size, info, error)) {
    return false;
  }
  Decoding decoding;
  decoding.info = info;
  for (int s = 0; s < kSectionCount; ++s) {
    if (!ReadSection(s, data, size, table, &decoding, error)) return false;
  }
  info->regHiveCount = table.counts[kRegHives];
  info->regKeyCount = table.counts[kRegKeys];
  info->linkCount = table.counts[kLinks];
  return true;
}

namespace {

// The writer mirrors the reader: one small writer per part, in the order of
// the data.

// The names come first after the header, where their 16-bit offsets reach them.
bool WriteNames(const SetupInfo& info, Writer* w, std::string* error) {
  const std::string* names[] = {&info.appName, &info.provider};
  for (int i = 0; i < 2; ++i) {
    if (names[i]->size() + 1 > 0xFFFF || w->size() > 0xFFFF) {
      *error = "a name is too long";
      return false;
    }
    w->Set16(84 + 4 * i, static_cast<uint16_t>(w->size()));
    w->Set16(86 + 4 * i, static_cast<uint16_t>(names[i]->size() + 1));
    w->PutText(*names[i]);
  }
  return true;
}

bool WriteUnsupported(const SetupInfo& info, Writer* w, std::string* error) {
  if (info.unsupported.empty()) return true;
  size_t at = w->size(), length = 1;
  for (const std::string& u : info.unsupported) length += u.size() + 1;
  if (at > 0xFFFF || length > 0xFFFF) {
    *error = "the list of unsupported platforms is too long";
    return false;
  }
  for (const std::string& u : info.unsupported) w->PutText(u);
  w->PutByte(0);
  w->Set16(92, static_cast<uint16_t>(at));
  w->Set16(94, static_cast<uint16_t>(length));
  return true;
}

bool WriteStrings(const SetupInfo& info, Writer* w, std::string* error) {
  for (const SetupString& s : info.strings) {
    if (s.text.size() + 1 > 0xFFFF) {
      *error = "string " + Number(s.id) + " is too long";
      return false;
    }
    w->Put16(s.id);
    w->Put16(static_cast<uint16_t>(s.text.size() + 1));
    w->PutText(s.text);
  }
  return true;
}

bool WriteDirs(const SetupInfo& info, Writer* w, std::string*) {
  for (const SetupDir& d : info.dirs) {
    w->Put16(d.id);
    w->Put16(static_cast<uint16_t>(2 * (d.parts.size() + 1)));
    for (uint16_t part : d.parts) w->Put16(part);
    w->Put16(0);
  }
  return true;
}

bool WriteFiles(const SetupInfo& info, Writer* w, std::string* error) {
  for (const SetupFile& f : info.files) {
    if (f.name.size() + 1 > 0xFFFF) {
      *error = "a file name is too long";
      return false;
    }
    w->Put16(f.id);
    w->Put16(f.dir);
    w->Put16(f.unknown);
    w->Put32(f.flags);
    w->Put16(static_cast<uint16_t>(f.name.size() + 1));
    w->PutText(f.name);
  }
  return true;
}

}  // namespace

bool WriteSetupInfo(const SetupInfo& info, std::vector<uint8_t>* out, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  if (info.regHiveCount != 0 || info.regKeyCount != 0 || info.linkCount != 0) {
    *error = "registry entries and shortcuts are not written";
    return false;
  }
  if (info.strings.size() > 0xFFFF || info.dirs.size() > 0xFFFF || info.files.size() > 0xFFFF) {
    *error = "too many entries";
    return false;
  }
  out->clear();
  out->resize(kSetupHeaderBytes, 0);
  Writer w(out);
  w.Set32(0, kSetupInfoMagic);
  w.Set32(16, 1);
  w.Set32(20, info.processor);
  const uint32_t versions[] = {info.minMajor, info.minMinor, info.maxMajor, info.maxMinor, info.minBuild, info.maxBuild};
  for (int i = 0; i < 6; ++i) w.Set32(24 + 4 * i, versions[i]);
  if (!WriteNames(info, &w, error) || !WriteUnsupported(info, &w, error)) return false;

  // The sections written, in order; the empty ones point at the end of the data.
  bool (*const writers[])(const SetupInfo&, Writer*, std::string*) = {WriteStrings, WriteDirs, WriteFiles};
  const size_t counts[kSectionCount] = {info.strings.size(), info.dirs.size(), info.files.size(), 0, 0, 0};
  for (int s = 0; s < kSectionCount; ++s) {
    w.Set16(48 + 2 * s, static_cast<uint16_t>(counts[s]));
    w.Set32(60 + 4 * s, static_cast<uint32_t>(w.size()));
    if (s <= kFiles && !writers[s](info, &w, error)) return false;
  }
  w.Set32(8, static_cast<uint32_t>(w.size()));
  return true;
}
