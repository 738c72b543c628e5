// A device cabinet as the device's installer takes it in: the container, its
// installation data (member 000), the setup library (member 999) and, for
// every file of the installation data, its member and the place it goes.
//
// OpenCabPackage refuses, with a message for the user, anything it could not
// install completely, before anything is installed: a damaged container or
// installation data, a file without its member, a folder that does not start
// with a standard folder, a name that would leave its folder or that the
// device would take for another name or a device, two files that the device
// would put in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/cab/cab_archive.h"
#include "tools/cab/setup_info.h"

struct PackageFile {
  uint16_t id = 0;
  int standardFolder = 0;  // n of %CEn%, 1 ... 17
  std::string subfolder;   // below it, '\'-separated; empty for the folder itself
  std::string name;
  uint32_t flags = 0;
  size_t member = 0;       // index into the archive's members
};

struct CabPackage {
  CCabArchive archive;
  std::vector<uint8_t> infoBytes;  // member 000; info was read from it
  SetupInfo info;
  int setupMember = -1;            // index of member 999, or -1
  std::vector<PackageFile> files;  // in the order of the installation data
};

const int kLastStandardFolder = 17;

// Reads data[0, size) (not copied: it must outlive the package).
bool OpenCabPackage(const uint8_t* data, size_t size, CabPackage* package, std::string* error);

// The number of a member named NAME.NNN, or -1 for any other name.
int MemberNumber(const std::string& name);
// n for the text "%CEn%" with n in 1 ... 17, else 0.
int StandardFolderNumber(const std::string& text);
// The Pocket PC path of %CEn% ("\Program Files" for 1, "\Windows" for 2),
// or nullptr for a number the Pocket PC does not define.
const char* StandardFolderPath(int n);
// A name that stays inside its folder: printable ASCII, none of \ / : * ? " < > |,
// not empty, not "." or "..".
bool IsPlainName(const std::string& name);
// Why the device cannot take name as the name of a file or folder (it would
// reach another file or a device): null when it can; else "is empty", "is
// made only of dots", "ends in a dot or a blank" (the device drops those,
// so the file would land under another name) or "is a reserved device name"
// (CON, NUL, AUX, PRN, COM1 ... COM9, LPT1 ... LPT9, with or without an
// extension, in any case).
const char* DeviceNameRefusal(const std::string& name);
