#include "tools/cab/setup_info.h"

#include <cstring>

#include "tools/cab/cab_bytes.h"

namespace {

enum Section { kStrings, kDirs, kFiles, kRegHives, kRegKeys, kLinks, kSectionCount };
const char* const kSectionNames[kSectionCount] = {"STRINGS", "DIRS", "FILES", "REGHIVES", "REGKEYS", "LINKS"};
// The fixed part of one entry of each section.
const size_t kEntryBytes[kSectionCount] = {4, 4, 12, 8, 12, 12};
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

bool ReadSetupInfo(const uint8_t* data, size_t size, SetupInfo* info, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  *info = SetupInfo();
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

  uint16_t counts[kSectionCount];
  uint32_t offsets[kSectionCount];
  for (int s = 0; s < kSectionCount; ++s) {
    counts[s] = U16(data + 48 + 2 * s);
    offsets[s] = U32(data + 60 + 4 * s);
    if (counts[s] == 0) continue;
    if (!Inside(offsets[s], 0, size)) {
      *error = std::string("the ") + kSectionNames[s] + " section starts at " + Number(offsets[s]) +
               ", past the end of the installation data (" + Number(size) + " bytes)";
      return false;
    }
    if (counts[s] > (size - offsets[s]) / kEntryBytes[s]) {
      *error = std::string("the ") + kSectionNames[s] + " section claims " + Number(counts[s]) +
               " entries, more than the installation data can hold";
      return false;
    }
  }

  struct NamedText {
    size_t at;
    const char* what;
    std::string* out;
    bool required;
  } texts[] = {{84, "application name", &info->appName, true}, {88, "provider name", &info->provider, true}};
  for (const NamedText& t : texts) {
    uint16_t at = U16(data + t.at), length = U16(data + t.at + 2);
    if (!Inside(at, length, size) || !ReadText(data + at, length, t.out)) {
      *error = std::string("the ") + t.what + " lies outside the installation data or is not terminated";
      return false;
    }
  }
  uint16_t unsupportedAt = U16(data + 92), unsupportedLength = U16(data + 94);
  if (unsupportedLength != 0) {
    if (!Inside(unsupportedAt, unsupportedLength, size) || unsupportedLength < 2 ||
        data[unsupportedAt + unsupportedLength - 1] != 0 || data[unsupportedAt + unsupportedLength - 2] != 0) {
      *error = "the list of unsupported platforms lies outside the installation data or is not closed";
      return false;
    }
    size_t p = unsupportedAt, end = unsupportedAt + unsupportedLength - 1;
    while (p < end && data[p] != 0) {
      size_t n = strnlen(reinterpret_cast<const char*>(data + p), end - p);
      info->unsupported.emplace_back(reinterpret_cast<const char*>(data + p), n);
      p += n + 1;
    }
  }

  // IDs seen so far, for the references between sections (IDs are 16-bit).
  std::vector<bool> stringSeen(0x10000), dirSeen(0x10000), fileSeen(0x10000), hiveSeen(0x10000);

  // STRINGS
  size_t pos = offsets[kStrings];
  for (uint16_t i = 0; i < counts[kStrings]; ++i) {
    SetupString s;
    if (!Inside(pos, 4, size) || !Inside(pos + 4, U16(data + pos + 2), size)) {
      *error = "the STRINGS section runs past the end of the installation data";
      return false;
    }
    s.id = U16(data + pos);
    uint16_t length = U16(data + pos + 2);
    if (!ReadText(data + pos + 4, length, &s.text)) {
      *error = "string " + Number(s.id) + " is not terminated within its length";
      return false;
    }
    if (s.id == 0 || stringSeen[s.id]) {
      *error = "string id " + Number(s.id) + " is zero or repeated";
      return false;
    }
    stringSeen[s.id] = true;
    pos += 4 + length;
    info->strings.push_back(std::move(s));
  }

  // DIRS
  pos = offsets[kDirs];
  for (uint16_t i = 0; i < counts[kDirs]; ++i) {
    SetupDir d;
    if (!Inside(pos, 4, size)) {
      *error = "the DIRS section runs past the end of the installation data";
      return false;
    }
    d.id = U16(data + pos);
    uint16_t length = U16(data + pos + 2);
    if (!Inside(pos + 4, length, size)) {
      *error = "the DIRS section runs past the end of the installation data";
      return false;
    }
    if (!ReadIdList(data + pos + 4, length, &d.parts) || d.parts.empty()) {
      *error = "directory " + Number(d.id) + " has a malformed path";
      return false;
    }
    for (uint16_t part : d.parts) {
      if (!stringSeen[part]) {
        *error = "directory " + Number(d.id) + " uses string " + Number(part) + ", which does not exist";
        return false;
      }
    }
    if (d.id == 0 || dirSeen[d.id]) {
      *error = "directory id " + Number(d.id) + " is zero or repeated";
      return false;
    }
    dirSeen[d.id] = true;
    pos += 4 + length;
    info->dirs.push_back(std::move(d));
  }

  // FILES
  pos = offsets[kFiles];
  for (uint16_t i = 0; i < counts[kFiles]; ++i) {
    SetupFile f;
    if (!Inside(pos, 12, size)) {
      *error = "the FILES section runs past the end of the installation data";
      return false;
    }
    f.id = U16(data + pos);
    f.dir = U16(data + pos + 2);
    f.unknown = U16(data + pos + 4);
    f.flags = U32(data + pos + 6);
    uint16_t length = U16(data + pos + 10);
    if (!Inside(pos + 12, length, size)) {
      *error = "the FILES section runs past the end of the installation data";
      return false;
    }
    if (!ReadText(data + pos + 12, length, &f.name) || f.name.empty()) {
      *error = "file " + Number(f.id) + " has no terminated name";
      return false;
    }
    if (!dirSeen[f.dir]) {
      *error = "file " + f.name + " goes to directory " + Number(f.dir) + ", which does not exist";
      return false;
    }
    if (f.id == 0 || fileSeen[f.id]) {
      *error = "file id " + Number(f.id) + " is zero or repeated";
      return false;
    }
    fileSeen[f.id] = true;
    pos += 12 + length;
    info->files.push_back(std::move(f));
  }

  // REGHIVES: id, root, unknown, path length, path (string IDs).
  pos = offsets[kRegHives];
  for (uint16_t i = 0; i < counts[kRegHives]; ++i) {
    if (!Inside(pos, 8, size) || !Inside(pos + 8, U16(data + pos + 6), size)) {
      *error = "the REGHIVES section runs past the end of the installation data";
      return false;
    }
    uint16_t id = U16(data + pos), root = U16(data + pos + 2), length = U16(data + pos + 6);
    std::vector<uint16_t> parts;
    if (root == 0 || root > kLastRoot || !ReadIdList(data + pos + 8, length, &parts)) {
      *error = "registry hive " + Number(id) + " is malformed";
      return false;
    }
    for (uint16_t part : parts) {
      if (!stringSeen[part]) {
        *error = "registry hive " + Number(id) + " uses string " + Number(part) + ", which does not exist";
        return false;
      }
    }
    hiveSeen[id] = true;
    pos += 8 + length;
  }

  // REGKEYS: id, hive, substitution, flags, data length, data.
  pos = offsets[kRegKeys];
  for (uint16_t i = 0; i < counts[kRegKeys]; ++i) {
    if (!Inside(pos, 12, size) || !Inside(pos + 12, U16(data + pos + 10), size)) {
      *error = "the REGKEYS section runs past the end of the installation data";
      return false;
    }
    uint16_t id = U16(data + pos), hive = U16(data + pos + 2), length = U16(data + pos + 10);
    if (!hiveSeen[hive] || std::memchr(data + pos + 12, 0, length) == nullptr) {
      *error = "registry entry " + Number(id) + " is malformed or names a missing hive";
      return false;
    }
    pos += 12 + length;
  }

  // LINKS: id, unknown, base folder, target, type, path length, path (string IDs).
  pos = offsets[kLinks];
  for (uint16_t i = 0; i < counts[kLinks]; ++i) {
    if (!Inside(pos, 12, size) || !Inside(pos + 12, U16(data + pos + 10), size)) {
      *error = "the LINKS section runs past the end of the installation data";
      return false;
    }
    uint16_t id = U16(data + pos), length = U16(data + pos + 10);
    std::vector<uint16_t> parts;
    if (!ReadIdList(data + pos + 12, length, &parts)) {
      *error = "shortcut " + Number(id) + " is malformed";
      return false;
    }
    for (uint16_t part : parts) {
      if (!stringSeen[part]) {
        *error = "shortcut " + Number(id) + " uses string " + Number(part) + ", which does not exist";
        return false;
      }
    }
    pos += 12 + length;
  }
  info->regHiveCount = counts[kRegHives];
  info->regKeyCount = counts[kRegKeys];
  info->linkCount = counts[kLinks];
  return true;
}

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

  // The names come first, where their 16-bit offsets reach them.
  const std::string* names[] = {&info.appName, &info.provider};
  for (int i = 0; i < 2; ++i) {
    if (names[i]->size() + 1 > 0xFFFF || w.size() > 0xFFFF) {
      *error = "a name is too long";
      return false;
    }
    w.Set16(84 + 4 * i, static_cast<uint16_t>(w.size()));
    w.Set16(86 + 4 * i, static_cast<uint16_t>(names[i]->size() + 1));
    w.PutText(*names[i]);
  }
  if (!info.unsupported.empty()) {
    size_t at = w.size(), length = 1;
    for (const std::string& u : info.unsupported) length += u.size() + 1;
    if (at > 0xFFFF || length > 0xFFFF) {
      *error = "the list of unsupported platforms is too long";
      return false;
    }
    for (const std::string& u : info.unsupported) w.PutText(u);
    out->push_back(0);
    w.Set16(92, static_cast<uint16_t>(at));
    w.Set16(94, static_cast<uint16_t>(length));
  }

  const size_t counts[kSectionCount] = {info.strings.size(), info.dirs.size(), info.files.size(), 0, 0, 0};
  size_t starts[kSectionCount];
  starts[kStrings] = w.size();
  for (const SetupString& s : info.strings) {
    if (s.text.size() + 1 > 0xFFFF) {
      *error = "string " + Number(s.id) + " is too long";
      return false;
    }
    w.Put16(s.id);
    w.Put16(static_cast<uint16_t>(s.text.size() + 1));
    w.PutText(s.text);
  }
  starts[kDirs] = w.size();
  for (const SetupDir& d : info.dirs) {
    w.Put16(d.id);
    w.Put16(static_cast<uint16_t>(2 * (d.parts.size() + 1)));
    for (uint16_t part : d.parts) w.Put16(part);
    w.Put16(0);
  }
  starts[kFiles] = w.size();
  for (const SetupFile& f : info.files) {
    if (f.name.size() + 1 > 0xFFFF) {
      *error = "a file name is too long";
      return false;
    }
    w.Put16(f.id);
    w.Put16(f.dir);
    w.Put16(f.unknown);
    w.Put32(f.flags);
    w.Put16(static_cast<uint16_t>(f.name.size() + 1));
    w.PutText(f.name);
  }
  // The empty sections point at the end of the data.
  starts[kRegHives] = starts[kRegKeys] = starts[kLinks] = w.size();
  for (int s = 0; s < kSectionCount; ++s) {
    w.Set16(48 + 2 * s, static_cast<uint16_t>(counts[s]));
    w.Set32(60 + 4 * s, static_cast<uint32_t>(starts[s]));
  }
  w.Set32(8, static_cast<uint32_t>(w.size()));
  return true;
}
