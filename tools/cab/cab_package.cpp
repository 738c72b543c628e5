#include "tools/cab/cab_package.h"

#include <cstring>

namespace {

const char* const kPocketPcFolders[kLastStandardFolder + 1] = {
    nullptr,
    "\\Program Files",                       // 1
    "\\Windows",                             // 2
    nullptr,                                 // 3
    "\\Windows\\StartUp",                    // 4
    "\\My Documents",                        // 5
    nullptr,                                 // 6
    nullptr,                                 // 7
    "\\Program Files\\Games",                // 8
    nullptr,                                 // 9
    nullptr,                                 // 10
    "\\Windows\\Start Menu\\Programs",       // 11
    nullptr,                                 // 12
    nullptr,                                 // 13
    "\\Windows\\Start Menu\\Programs\\Games",  // 14
    "\\Windows\\Fonts",                      // 15
    nullptr,                                 // 16
    "\\Windows\\Start Menu",                 // 17
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// A name as the device's file system compares it: without trailing dots and
// blanks, and without regard to case.
std::string DeviceNameKey(const std::string& name) {
  size_t end = name.size();
  while (end > 0 && (name[end - 1] == '.' || name[end - 1] == ' ')) --end;
  std::string key = name.substr(0, end);
  for (char& c : key) c = Lower(c);
  return key;
}

// Folder paths compared part by part as the device compares names.
std::string DevicePathKey(const std::string& path) {
  std::string key;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('\\', start);
    if (slash == std::string::npos) slash = path.size();
    if (start > 0) key += '\\';
    key += DeviceNameKey(path.substr(start, slash - start));
    start = slash + 1;
  }
  return key;
}

bool SameDeviceName(const std::string& a, const std::string& b) { return DeviceNameKey(a) == DeviceNameKey(b); }

// The number as member names write it: at least three digits, zeros before.
std::string Number3(int n) {
  std::string digits = std::to_string(n);
  return digits.size() < 3 ? std::string(3 - digits.size(), '0') + digits : digits;
}

}  // namespace

int MemberNumber(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.size() - dot != 4) return -1;
  int n = 0;
  for (size_t i = dot + 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

const char* DeviceNameRefusal(const std::string& name) {
  if (name.empty()) return "is empty";
  if (name.find_first_not_of('.') == std::string::npos) return "is made only of dots";
  if (name.back() == '.' || name.back() == ' ') return "ends in a dot or a blank";
  // The device's reserved names, alone or with any extension: the part
  // before the first dot, its trailing blanks ignored, in any case.
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = Lower(c);
  static const char* const kReserved[] = {"con", "nul", "aux", "prn"};
  for (const char* r : kReserved) {
    if (base == r) return "is a reserved device name";
  }
  if (base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) && base[3] >= '1' &&
      base[3] <= '9') {
    return "is a reserved device name";
  }
  return nullptr;
}

int StandardFolderNumber(const std::string& text) {
  if (text.size() < 5 || text.size() > 6 || text.compare(0, 3, "%CE") != 0 || text.back() != '%') return 0;
  int n = 0;
  for (size_t i = 3; i + 1 < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    n = n * 10 + (text[i] - '0');
  }
  return n >= 1 && n <= kLastStandardFolder && text[3] != '0' ? n : 0;
}

const char* StandardFolderPath(int n) { return n >= 1 && n <= kLastStandardFolder ? kPocketPcFolders[n] : nullptr; }

bool IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
  }
  return true;
}

namespace {

// The package is read one step at a time, each with its own check: the
// members' numbers, the installation data, then each file's place.

// Only the number names a member; each number once. byNumber[n] is the
// index of member n, or -1.
bool NumberMembers(const std::vector<CabMember>& members, std::vector<int>* byNumber, std::string* error) {
  byNumber->assign(1000, -1);
  for (size_t i = 0; i < members.size(); ++i) {
    if (const char* why = DeviceNameRefusal(members[i].name)) {
      *error = "the member name '" + members[i].name + "' " + why;
      return false;
    }
    int n = MemberNumber(members[i].name);
    if (n < 0) {
      *error = "member " + members[i].name + " has no three-digit number";
      return false;
    }
    if ((*byNumber)[n] >= 0) {
      *error = "the number " + Number3(n) + " is used by two members";
      return false;
    }
    (*byNumber)[n] = static_cast<int>(i);
  }
  return true;
}

// Member 000, read into package->info, with a name that can name a program
// and nothing this installer does not create.
bool ReadInstallationData(const std::vector<int>& byNumber, CabPackage* package, std::string* error) {
  if (byNumber[0] < 0) {
    *error = "the cabinet has no installation data (no member numbered 000)";
    return false;
  }
  package->archive.Extract(byNumber[0], &package->infoBytes);
  std::string why;
  if (!ReadSetupInfo(package->infoBytes.data(), package->infoBytes.size(), &package->info, &why)) {
    *error = "member " + package->archive.members()[byNumber[0]].name + ": " + why;
    return false;
  }
  const SetupInfo& info = package->info;
  if (!IsPlainName(info.appName) || DeviceNameRefusal(info.appName) != nullptr) {
    *error = "the application name '" + info.appName + "' cannot name an installed program";
    return false;
  }
  if (info.regHiveCount != 0 || info.regKeyCount != 0 || info.linkCount != 0) {
    *error = "the cabinet has registry entries or shortcuts, which this installer does not create";
    return false;
  }
  return true;
}

// One file of the installation data: its member, its name, its standard
// folder and the subfolders below it, each of which must stay inside.
bool PlaceFile(const SetupFile& f, const SetupInfo& info, const std::vector<int>& byNumber, PackageFile* file,
               std::string* error) {
  file->id = f.id;
  file->name = f.name;
  file->flags = f.flags;
  if (f.id >= 999 || byNumber[f.id] < 0) {
    *error = "file " + f.name + " (" + std::to_string(f.id) + ") has no member in the cabinet";
    return false;
  }
  file->member = static_cast<size_t>(byNumber[f.id]);
  if (!IsPlainName(f.name)) {
    *error = "the file name '" + f.name + "' would leave its folder";
    return false;
  }
  if (const char* why = DeviceNameRefusal(f.name)) {
    *error = "the file name '" + f.name + "' " + why;
    return false;
  }
  // The installation data's reader vouches for the directory and its strings.
  const SetupDir* dir = info.FindDir(f.dir);
  file->standardFolder = StandardFolderNumber(info.FindString(dir->parts[0])->text);
  if (file->standardFolder == 0 || StandardFolderPath(file->standardFolder) == nullptr) {
    *error = "file " + f.name + " goes to " + info.DirPath(f.dir) +
             ", which does not start with a standard folder of this device";
    return false;
  }
  for (size_t p = 1; p < dir->parts.size(); ++p) {
    const std::string& part = info.FindString(dir->parts[p])->text;
    if (!IsPlainName(part)) {
      *error = "the folder " + info.DirPath(f.dir) + " would leave its standard folder";
      return false;
    }
    if (const char* why = DeviceNameRefusal(part)) {
      *error = "the folder name '" + part + "' " + why;
      return false;
    }
    if (!file->subfolder.empty()) file->subfolder += '\\';
    file->subfolder += part;
  }
  return true;
}

// A file that goes where an earlier one of the package goes (names compared
// as the device compares them: without case, trailing dots and blanks).
bool SamePlaceTwice(const PackageFile& file, const std::vector<PackageFile>& earlier) {
  for (const PackageFile& other : earlier) {
    if (other.standardFolder == file.standardFolder && DevicePathKey(other.subfolder) == DevicePathKey(file.subfolder) &&
        SameDeviceName(other.name, file.name)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool OpenCabPackage(const uint8_t* data, size_t size, CabPackage* package, std::string* error) {
  std::string ignored;
  if (error == nullptr) error = &ignored;
  package->files.clear();
  package->infoBytes.clear();
  package->setupMember = -1;
  std::vector<int> byNumber;
  if (!package->archive.Open(data, size, error) || !NumberMembers(package->archive.members(), &byNumber, error) ||
      !ReadInstallationData(byNumber, package, error)) {
    return false;
  }
  package->setupMember = byNumber[999];
  const SetupInfo& info = package->info;
  for (const SetupFile& f : info.files) {
    PackageFile file;
    if (!PlaceFile(f, info, byNumber, &file, error)) return false;
    if (SamePlaceTwice(file, package->files)) {
      *error = "two files go to " + info.DirPath(f.dir) + "\\" + f.name;
      return false;
    }
    package->files.push_back(std::move(file));
  }
  return true;
}
