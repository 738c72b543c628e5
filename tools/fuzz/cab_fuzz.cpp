// libFuzzer target for the device cabinet reader. One input is either
//
//   byte 0 even:  a whole cabinet (the rest of the input), opened as the
//                 device's installer opens it, every member then extracted;
//   byte 0 odd:   installation data alone (the rest of the input), read, and
//                 when it reads, written again and read back unchanged.
//
// Nothing may crash, read out of bounds or hang; what a successful read
// gives must hold together (members inside the data, files with members).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/cab/cab_package.h"
#include "tools/cab/setup_info.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void FuzzCabinet(const uint8_t* data, size_t size) {
  CabPackage package;
  std::string error;
  if (!OpenCabPackage(data, size, &package, &error)) {
    Check(!error.empty());
    return;
  }
  const std::vector<CabMember>& members = package.archive.members();
  for (size_t i = 0; i < members.size(); ++i) {
    std::vector<uint8_t> bytes;
    Check(package.archive.Extract(i, &bytes));
    Check(bytes.size() == members[i].size);
  }
  for (const PackageFile& f : package.files) {
    Check(f.member < members.size());
    Check(MemberNumber(members[f.member].name) == f.id);
    Check(StandardFolderPath(f.standardFolder) != nullptr);
    Check(IsPlainName(f.name));
  }
  Check(package.setupMember < static_cast<int>(members.size()));
}

void FuzzSetupInfo(const uint8_t* data, size_t size) {
  SetupInfo info;
  std::string error;
  if (!ReadSetupInfo(data, size, &info, &error)) {
    Check(!error.empty());
    return;
  }
  for (const SetupFile& f : info.files) Check(info.FindDir(f.dir) != nullptr);
  if (info.regHiveCount != 0 || info.regKeyCount != 0 || info.linkCount != 0) return;
  std::vector<uint8_t> again;
  if (!WriteSetupInfo(info, &again, &error)) return;
  SetupInfo back;
  Check(ReadSetupInfo(again.data(), again.size(), &back, &error));
  Check(back.appName == info.appName && back.provider == info.provider && back.processor == info.processor);
  Check(back.unsupported == info.unsupported);
  Check(back.strings.size() == info.strings.size() && back.dirs.size() == info.dirs.size() &&
        back.files.size() == info.files.size());
  for (size_t i = 0; i < info.files.size(); ++i) {
    Check(back.files[i].name == info.files[i].name);
    Check(back.DirPath(back.files[i].dir) == info.DirPath(info.files[i].dir));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) == 0) {
    FuzzCabinet(data + 1, size - 1);
  } else {
    FuzzSetupInfo(data + 1, size - 1);
  }
  return 0;
}
