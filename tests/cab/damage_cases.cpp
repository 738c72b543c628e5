#include "tests/cab/damage_cases.h"

#include <cstring>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// Cabinet header fields.
const size_t kCabSize = 8, kFilesAt = 16, kFolderCount = 26, kMemberCount = 28, kFirstFolder = 36;
// Installation data fields.
const size_t kInfoSize = 8, kCounts = 48, kOffsets = 60, kAppName = 84;
enum { kStrings, kDirs, kFiles };

uint32_t Get32(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24); }
void Put16(Bytes* b, size_t at, uint16_t v) {
  (*b)[at] = static_cast<uint8_t>(v);
  (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(Bytes* b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v));
  Put16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

long Find(const Bytes& b, const char* text, size_t length) {
  for (size_t i = 0; i + length <= b.size(); ++i) {
    if (std::memcmp(b.data() + i, text, length) == 0) return static_cast<long>(i);
  }
  return -1;
}

// A member name in the member list, with its terminator.
long FindName(const Bytes& b, const char* name) { return Find(b, name, std::strlen(name) + 1); }

// The installation data lies as it is in the first data block (the cabinet
// is uncompressed and it is the first member); changing it in place needs
// that block's checksum cleared (0: none).
long Info(Bytes* b) {
  long at = Find(*b, "MSCE", 4);
  if (at < 0) return -1;
  Put32(b, Get32(*b, kFirstFolder), 0);
  return at;
}

bool CutHeader(Bytes* b) { return b->resize(30), true; }
bool CutData(Bytes* b) { return b->resize(b->size() * 2 / 3), true; }
bool NotACabinet(Bytes* b) { return (*b)[0] = 'X', true; }
bool MemberListPastEnd(Bytes* b) { return Put32(b, kFilesAt, static_cast<uint32_t>(b->size() + 100)), true; }
bool TooManyFolders(Bytes* b) { return Put16(b, kFolderCount, 0xFFFF), true; }
bool TooManyMembers(Bytes* b) { return Put16(b, kMemberCount, 0xFFFF), true; }
bool FolderDataPastEnd(Bytes* b) { return Put32(b, kFirstFolder, static_cast<uint32_t>(b->size() + 1)), true; }
bool TooManyBlocks(Bytes* b) { return Put16(b, kFirstFolder + 4, 0xFFFF), true; }
bool DamagedBlock(Bytes* b) { return (*b)[b->size() - 1] ^= 0x5A, true; }
// The header counts one member more than the list holds: the member after
// the last one would be read from the first data block's header.
bool OneMemberMore(Bytes* b) {
  return Put16(b, kMemberCount, static_cast<uint16_t>(((*b)[kMemberCount] | ((*b)[kMemberCount + 1] << 8)) + 1)), true;
}
bool MemberPastFolder(Bytes* b) { return Put32(b, Get32(*b, kFilesAt), 0x7FFFFFFF), true; }
// The header alone, which still says it has a folder, and a member list far away.
bool HeaderAlone(Bytes* b) {
  b->resize(36);
  Put32(b, kCabSize, 36);
  Put32(b, kFilesAt, 0x08000000);
  return true;
}
bool CabSizeWrong(Bytes* b) { return Put32(b, kCabSize, Get32(*b, kCabSize) + 1000), true; }

bool Renumber(Bytes* b, const char* name, const char* number) {
  long at = FindName(*b, name);
  if (at < 0) return false;
  std::memcpy(b->data() + at + std::strlen(name) - 3, number, 3);
  return true;
}
// Numbers no file of the cabinet has.
bool MissingMember(Bytes* b) { return Renumber(b, "TekaCE.001", "500"); }
bool NoInstallationData(Bytes* b) { return Renumber(b, "Teka.000", "501"); }
bool TwoMembersOneNumber(Bytes* b) { return Renumber(b, "Total_MB.003", "002"); }

bool InfoSizeWrong(Bytes* b) {
  long at = Info(b);
  return at >= 0 && (Put32(b, at + kInfoSize, Get32(*b, at + kInfoSize) + 1000), true);
}
bool InfoCount(Bytes* b, int section) {
  long at = Info(b);
  return at >= 0 && (Put16(b, at + kCounts + 2 * section, 0xFFFF), true);
}
bool TooManyFiles(Bytes* b) { return InfoCount(b, kFiles); }
bool TooManyDirs(Bytes* b) { return InfoCount(b, kDirs); }
bool StringsPastEnd(Bytes* b) {
  long at = Info(b);
  return at >= 0 && (Put32(b, at + kOffsets + 4 * kStrings, 0x00FFFFFF), true);
}
bool StringLengthPastEnd(Bytes* b) {
  long at = Info(b);
  return at >= 0 && (Put16(b, at + Get32(*b, at + kOffsets + 4 * kStrings) + 2, 0xFFFF), true);
}
// The last entry of FILES, the installation data's last bytes, claims a name
// longer than what is left (the name itself still terminated inside).
bool LastFileNamePastEnd(Bytes* b) {
  long at = Info(b);
  if (at < 0) return false;
  const uint16_t count = static_cast<uint16_t>((*b)[at + kCounts + 2 * kFiles] | ((*b)[at + kCounts + 2 * kFiles + 1] << 8));
  if (count == 0) return false;
  size_t entry = at + Get32(*b, at + kOffsets + 4 * kFiles);
  for (uint16_t i = 0; i + 1 < count; ++i) entry += 12 + ((*b)[entry + 10] | ((*b)[entry + 11] << 8));
  Put16(b, entry + 10, static_cast<uint16_t>(((*b)[entry + 10] | ((*b)[entry + 11] << 8)) + 40));
  return true;
}
// The second directory takes the first one's id.
bool DirectoryIdTwice(Bytes* b) {
  long at = Info(b);
  if (at < 0 || ((*b)[at + kCounts + 2 * kDirs] | ((*b)[at + kCounts + 2 * kDirs + 1] << 8)) < 2) return false;
  const size_t first = at + Get32(*b, at + kOffsets + 4 * kDirs);
  const size_t second = first + 4 + ((*b)[first + 2] | ((*b)[first + 3] << 8));
  (*b)[second] = (*b)[first];
  (*b)[second + 1] = (*b)[first + 1];
  return true;
}
bool AppNamePastEnd(Bytes* b) {
  long at = Info(b);
  return at >= 0 && (Put16(b, at + kAppName, 0xFFF0), true);
}
bool FileToMissingDir(Bytes* b) {
  long at = Info(b);
  return at >= 0 && (Put16(b, at + Get32(*b, at + kOffsets + 4 * kFiles) + 2, 99), true);
}
// The first file of FILES takes a number that no file's member may have:
// 999, the setup library's (which the cabinet holds), or one beyond.
bool FileNumbered(Bytes* b, uint16_t id) {
  long at = Info(b);
  return at >= 0 && (Put16(b, at + Get32(*b, at + kOffsets + 4 * kFiles), id), true);
}
bool FileNumbered999(Bytes* b) { return FileNumbered(b, 999); }
bool FileNumbered1000(Bytes* b) { return FileNumbered(b, 1000); }
bool FileNameLeavesFolder(Bytes* b) {
  long info = Info(b);
  long at = FindName(*b, "TekaCE.dll");
  return info >= 0 && at >= 0 && (std::memcpy(b->data() + at, "..\\", 3), true);
}

// Writes name over the first occurrence of the terminated text was (the
// installation data lies before the members' contents, the member list
// before either), keeping its length: a shorter name is followed by NULs,
// which the readers drop.
bool Rename(Bytes* b, const char* was, const char* name, bool inInfo) {
  if (inInfo && Info(b) < 0) return false;
  long at = FindName(*b, was);
  size_t length = std::strlen(was);
  if (at < 0 || std::strlen(name) > length) return false;
  std::memset(b->data() + at, 0, length);
  std::memcpy(b->data() + at, name, std::strlen(name));
  return true;
}
// Target names the device would take for another name or for a device.
bool TargetEndsInADot(Bytes* b) { return Rename(b, "duloce.htm", "duloce.ht.", true); }
bool TargetEndsInABlank(Bytes* b) { return Rename(b, "duloce.htm", "duloce.ht ", true); }
bool TargetOnlyDots(Bytes* b) { return Rename(b, "duloce.htm", "...", true); }
bool TargetCon(Bytes* b) { return Rename(b, "duloce.htm", "CON", true); }
bool TargetNulWithExtension(Bytes* b) { return Rename(b, "duloce.htm", "nul.htm", true); }
bool TargetCom9(Bytes* b) { return Rename(b, "duloce.htm", "Com9.txt", true); }
bool TargetLpt1(Bytes* b) { return Rename(b, "duloce.htm", "lPt1", true); }
bool TargetAuxBlank(Bytes* b) { return Rename(b, "duloce.htm", "aux .htm", true); }
bool TargetPrn(Bytes* b) { return Rename(b, "duloce.htm", "PRN.a.b", true); }
// TekaCE.dll and "TekaCE.dll." are one file on the device.
bool TargetTwiceWithADot(Bytes* b) { return Rename(b, "Total_MB.txt", "TekaCE.dll.", true); }
// The help page's member, whatever its number: the member list comes before
// any data, so its name is the first "duloce." followed by three digits.
bool MemberReserved(Bytes* b) {
  long at = Find(*b, "duloce.", 7);
  if (at < 0 || static_cast<size_t>(at) + 11 > b->size() || (*b)[at + 10] != 0) return false;
  std::memcpy(b->data() + at, "aux.xx", 6);
  return true;
}

}  // namespace

const CabDamage kCabDamages[] = {
    {"cut header", CutHeader, "cut short"},
    {"cut in the data", CutData, "cut short"},
    {"not a cabinet", NotACabinet, "not a cabinet"},
    {"size field too large", CabSizeWrong, "cut short"},
    {"member list past the end", MemberListPastEnd, "member list starts at"},
    {"header alone", HeaderAlone, "member list starts at"},
    {"too many folders", TooManyFolders, "claims 65535 folders"},
    {"too many members", TooManyMembers, "claims 65535 members"},
    {"folder data past the end", FolderDataPastEnd, "past the end"},
    {"too many data blocks", TooManyBlocks, "claims 65535 data blocks"},
    {"damaged data block", DamagedBlock, "checksum"},
    {"member past its folder", MemberPastFolder, "past the end of its folder"},
    {"one member more than listed", OneMemberMore, "the member list runs into the cabinet's data at member"},
    {"missing member", MissingMember, "has no member"},
    {"file numbered as the setup library", FileNumbered999, "(999) has no member"},
    {"file numbered past the members", FileNumbered1000, "(1000) has no member"},
    {"no installation data", NoInstallationData, "no installation data"},
    {"two members with one number", TwoMembersOneNumber, "used by two members"},
    {"installation data size wrong", InfoSizeWrong, "says it has"},
    {"too many files", TooManyFiles, "FILES section claims 65535"},
    {"too many directories", TooManyDirs, "DIRS section claims 65535"},
    {"strings past the end", StringsPastEnd, "STRINGS section starts"},
    {"string length past the end", StringLengthPastEnd, "runs past the end"},
    {"last file name past the end", LastFileNamePastEnd, "FILES section runs past the end"},
    {"directory id twice", DirectoryIdTwice, "directory id"},
    {"application name past the end", AppNamePastEnd, "application name"},
    {"file to a missing directory", FileToMissingDir, "does not exist"},
    {"file name leaving its folder", FileNameLeavesFolder, "would leave its folder"},
    {"file name ending in a dot", TargetEndsInADot, "'duloce.ht.' ends in a dot or a blank"},
    {"file name ending in a blank", TargetEndsInABlank, "'duloce.ht ' ends in a dot or a blank"},
    {"file name of dots only", TargetOnlyDots, "'...' is made only of dots"},
    {"file named CON", TargetCon, "'CON' is a reserved device name"},
    {"file named nul.htm", TargetNulWithExtension, "'nul.htm' is a reserved device name"},
    {"file named Com9.txt", TargetCom9, "'Com9.txt' is a reserved device name"},
    {"file named lPt1", TargetLpt1, "'lPt1' is a reserved device name"},
    {"file named aux .htm", TargetAuxBlank, "'aux .htm' is a reserved device name"},
    {"file named PRN.a.b", TargetPrn, "'PRN.a.b' is a reserved device name"},
    {"file named TekaCE.dll.", TargetTwiceWithADot, "'TekaCE.dll.' ends in a dot or a blank"},
    {"member with a reserved name", MemberReserved, "the member name 'aux.xx.0"},
};
const size_t kCabDamageCount = sizeof(kCabDamages) / sizeof(kCabDamages[0]);
