// The installation data of a device cabinet (its member numbered 000): the
// header, the application and provider names, and the STRINGS, DIRS, FILES,
// REGHIVES, REGKEYS and LINKS sections.
//
// ReadSetupInfo checks every offset, length and count against the member's
// size and every reference between the sections; WriteSetupInfo makes the
// bytes of the member from the same model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SetupString {
  uint16_t id = 0;
  std::string text;
};

struct SetupDir {
  uint16_t id = 0;
  std::vector<uint16_t> parts;  // string IDs, joined with '\' (the closing 0 not kept)
};

struct SetupFile {
  uint16_t id = 0;       // the number of the cabinet member holding the data
  uint16_t dir = 0;      // a SetupDir id
  uint16_t unknown = 0;  // written as the file id
  uint32_t flags = 0;
  std::string name;      // target file name
};

struct SetupInfo {
  uint32_t processor = 0;  // 0: any processor
  uint32_t minMajor = 0, minMinor = 0, maxMajor = 0, maxMinor = 0, minBuild = 0, maxBuild = 0;
  std::string appName;
  std::string provider;
  std::vector<std::string> unsupported;  // platform names
  std::vector<SetupString> strings;
  std::vector<SetupDir> dirs;
  std::vector<SetupFile> files;
  // Registry entries and shortcuts are checked for their bounds and
  // references when read; only their counts are kept.
  uint16_t regHiveCount = 0, regKeyCount = 0, linkCount = 0;

  const SetupString* FindString(uint16_t id) const;
  const SetupDir* FindDir(uint16_t id) const;
  // The directory's path as stored, its strings joined with '\'
  // ("%CE1%\Teka"); empty for an unknown id.
  std::string DirPath(uint16_t id) const;
};

const uint32_t kSetupInfoMagic = 0x4543534D;  // "MSCE"
const size_t kSetupHeaderBytes = 100;

// Reads data[0, size). Returns false, with a message for the user in error,
// when anything lies outside the data, a count cannot fit, a string is not
// terminated, or an entry refers to a string, directory or hive that does not
// exist.
bool ReadSetupInfo(const uint8_t* data, size_t size, SetupInfo* info, std::string* error);

// The member's bytes for info (no registry entries or shortcuts: their counts
// must be 0). The names are written as given; each must fit the format's
// 16-bit lengths and offsets (false otherwise, with a message).
bool WriteSetupInfo(const SetupInfo& info, std::vector<uint8_t>* out, std::string* error);
