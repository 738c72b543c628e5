// The cabinet builder and reader, natively: the tree's description packed
// from files of the test's own, read back by our reader and by cabextract,
// and damaged cabinets refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/cab/cab_fixture.h"
#include "tests/cab/damage_cases.h"
#include "tools/cab/cab_builder.h"
#include "tools/cab/cab_description.h"
#include "tools/cab/cab_package.h"
#include "tools/cab/setup_info.h"

namespace {

// Reads the description file kept in the tree. EXPECT is used because ASSERT can only leave a
// function that returns void; after a failure the caller still receives the description as far as
// it was read.
CabDescription TreeDescription() {
  CabDescription description;
  std::string error;
  EXPECT_TRUE(ReadCabDescription(ReadText(TEKA_CAB_DESCRIPTION), &description, &error)) << error;
  return description;
}

// Builds a cabinet from the tree's description anew for each test, in a folder of its own. cab
// holds the finished file's bytes for our reader, and cabPath names the same file for outside
// tools.
class TreeCabinet : public ::testing::Test {
 protected:
  void SetUp() override {
    description = TreeDescription();
    sources = WriteSources(description, temp.path());
    cabPath = temp.File("Teka.cab");
    std::string error;
    // A fatal failure here keeps the test body from running, so the tests can rely on cab being
    // filled.
    ASSERT_TRUE(BuildCabinet(description, sources, cabPath, &error)) << error;
    cab = ReadFileBytes(cabPath);
  }

  TempFolder temp;
  CabDescription description;
  std::map<std::string, std::string> sources;
  std::string cabPath;
  Bytes cab;
};

struct Placement {
  const char* name;
  int standardFolder;  // %CEn%
  const char* subfolder;
};

// Where the product's files must land on the device.
const Placement kPlacements[] = {
    {"TekaCE.dll", 2, ""},   {"Total_MB.txt", 2, ""},    {"Total_MB.idx", 2, ""},     {"findindex.idx", 2, ""},
    {"Total_MB.id3", 2, ""}, {"Total_MB.lat", 2, ""},    {"duloce.htm", 2, ""},       {"TekaReg.exe", 1, "Teka"},
    {"TekaUnReg.exe", 1, "Teka"},
};

// Checks place, flags, contents and member number of each file. Files are looked up by name, not
// position; since the counts agree and each wanted name is found, no further file can hide in the
// package.
TEST_F(TreeCabinet, EveryFileLandsWhereTheProductNeedsIt) {
  CabPackage package;
  std::string error;
  ASSERT_TRUE(OpenCabPackage(cab.data(), cab.size(), &package, &error)) << error;
  EXPECT_EQ(package.info.appName, "Teka");
  EXPECT_EQ(package.info.provider, "Dulo");
  EXPECT_EQ(package.info.processor, 686u);
  EXPECT_EQ(package.info.regHiveCount + package.info.regKeyCount + package.info.linkCount, 0);
  ASSERT_EQ(package.files.size(), std::size(kPlacements));
  for (const Placement& want : kPlacements) {
    auto it = std::find_if(package.files.begin(), package.files.end(),
                           [&](const PackageFile& f) { return f.name == want.name; });
    ASSERT_NE(it, package.files.end()) << want.name;
    EXPECT_EQ(it->standardFolder, want.standardFolder) << want.name;
    EXPECT_EQ(it->subfolder, want.subfolder) << want.name;
    EXPECT_EQ(it->flags, 0u) << want.name;
    Bytes data;
    ASSERT_TRUE(package.archive.Extract(it->member, &data));
    EXPECT_EQ(data, ReadFileBytes(sources.at(want.name))) << want.name;
    // The member's number is the link between the installation data and the archive: it must equal
    // the file's id.
    EXPECT_EQ(MemberNumber(package.archive.members()[it->member].name), it->id) << want.name;
  }
  // setupMember is -1 when there is no setup library, so it is checked before it serves as an
  // index below.
  ASSERT_GE(package.setupMember, 0);
  Bytes setup;
  package.archive.Extract(package.setupMember, &setup);
  EXPECT_EQ(setup, ReadFileBytes(sources.at("DuloSetup.dll")));
  // The member name is the source's stem cut to eight characters with the number 999 as its
  // extension: DuloSetup becomes DuloSetu.
  EXPECT_EQ(package.archive.members()[package.setupMember].name, "DuloSetu.999");
}

// Checks the folder strings through our reader, then the raw header bytes by position, so that a
// mistake made alike in writing and reading would still show.
TEST_F(TreeCabinet, InstallationDataNamesTheFoldersAsTheDeviceReadsThem) {
  CabPackage package;
  ASSERT_TRUE(OpenCabPackage(cab.data(), cab.size(), &package, nullptr));
  const SetupInfo& info = package.info;
  for (const SetupFile& f : info.files) {
    std::string want = f.name == "TekaReg.exe" || f.name == "TekaUnReg.exe" ? "%CE1%\\Teka" : "%CE2%";
    EXPECT_EQ(info.DirPath(f.dir), want) << f.name;
    EXPECT_EQ(f.unknown, f.id) << f.name;
  }
  // The fixed header as an independent reader sees it.
  const Bytes& b = package.infoBytes;
  ASSERT_GE(b.size(), kSetupHeaderBytes);
  EXPECT_EQ(std::memcmp(b.data(), "MSCE\0\0\0\0", 8), 0);
  // Multi-byte numbers are little-endian. The three low bytes of the total size are compared,
  // which covers data below 16 MB.
  EXPECT_EQ(b[8] | (b[9] << 8) | (b[10] << 16), static_cast<int>(b.size()));
  EXPECT_EQ(b[16], 1);
  // 686 is stored as 174, 2: 174 + 2 * 256.
  EXPECT_EQ(b[20] | (b[21] << 8), 686);
  EXPECT_EQ(b[48] | (b[49] << 8), 3);  // strings %CE2%, %CE1%, Teka
  // The nine files share two directories, %CE2% and %CE1%\Teka, and each string is stored once,
  // hence three strings above.
  EXPECT_EQ(b[50] | (b[51] << 8), 2);  // directories
  EXPECT_EQ(b[52] | (b[53] << 8), 9);  // files
}

TEST_F(TreeCabinet, MembersComeInstallationDataFirstThenDescending) {
  CabPackage package;
  ASSERT_TRUE(OpenCabPackage(cab.data(), cab.size(), &package, nullptr));
  std::vector<int> numbers;
  for (const CabMember& m : package.archive.members()) numbers.push_back(MemberNumber(m.name));
  // The order is fixed: the installation data (0), the setup library (999), then the nine files
  // from the highest id down.
  EXPECT_EQ(numbers, (std::vector<int>{0, 999, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
}

// Compares our reader with an independent one. The -t run tests the cabinet without writing; the
// second run extracts into the subfolder x, where each member appears under its member name and
// not its installed name.
TEST_F(TreeCabinet, CabextractListsTestsAndExtractsTheSameBytes) {
  std::string out;
  ASSERT_EQ(RunCommand("cabextract -t '" + cabPath + "'", &out), 0) << out;
  ASSERT_EQ(RunCommand("cabextract -q -d '" + temp.File("x") + "' '" + cabPath + "'", &out), 0) << out;
  CabPackage package;
  ASSERT_TRUE(OpenCabPackage(cab.data(), cab.size(), &package, nullptr));
  for (size_t i = 0; i < package.archive.members().size(); ++i) {
    Bytes ours;
    package.archive.Extract(i, &ours);
    EXPECT_EQ(ReadFileBytes(temp.File("x/" + package.archive.members()[i].name)), ours)
        << package.archive.members()[i].name;
  }
}

// Applies each damage to a fresh copy of the good cabinet, so the cases don't add up. Both the
// refusal and its reason are checked, since a cabinet refused for another reason would leave the
// intended check untested.
TEST_F(TreeCabinet, ADamagedCabinetIsRefusedWithItsReason) {
  for (size_t i = 0; i < kCabDamageCount; ++i) {
    const CabDamage& damage = kCabDamages[i];
    SCOPED_TRACE(damage.name);
    Bytes bad = cab;
    // A damage that could not be applied would leave the cabinet good, so the test stops here.
    ASSERT_TRUE(damage.apply(&bad));
    CabPackage package;
    std::string error;
    EXPECT_FALSE(OpenCabPackage(bad.data(), bad.size(), &package, &error));
    EXPECT_NE(error.find(damage.message), std::string::npos) << error;
  }
}

TEST_F(TreeCabinet, EveryCutOfTheCabinetIsRefused) {
  // Cuts at 0, 997, 1994 and so on, never at the full size. The ten sources alone hold 360,655
  // bytes, so more than 360 lengths are tried, from the empty input through headers and file data.
  for (size_t size = 0; size < cab.size(); size += 997) {
    CabPackage package;
    std::string error;
    EXPECT_FALSE(OpenCabPackage(cab.data(), size, &package, &error)) << size;
    EXPECT_FALSE(error.empty());
  }
}

// Installation data made by hand, packed with one payload member (and a
// second, numbered 2, for data with a second file).
Bytes CabinetWithInfo(const SetupInfo& info, bool compressed = false) {
  Bytes data;
  std::string error;
  EXPECT_TRUE(WriteSetupInfo(info, &data, &error)) << error;
  // The extension is the member's number: 000 is the installation data, 001 and 002 match file ids
  // 1 and 2. The number of files decides whether 002 is packed, not their ids, and some refusal
  // cases depend on this.
  std::vector<std::pair<std::string, Bytes>> members = {{"App.000", data}};
  if (info.files.size() > 1) members.push_back({"Second.002", Bytes{'h', 'o'}});
  members.push_back({"Payload.001", Bytes{'h', 'i'}});
  return PackMembers(members, compressed);
}

// The smallest valid installation data: one file with id 1 in directory 1. Tests change a single
// field of it, so a refusal can be traced to that field.
SetupInfo OneFileInfo(const std::string& folderString, const std::string& name) {
  SetupInfo info;
  info.appName = "App";
  info.provider = "Maker";
  info.strings = {{1, folderString}, {2, "Sub"}};
  // Directory 1 is the path through strings 1 and 2, so a folderString of %CE5% gives %CE5%\Sub.
  info.dirs = {{1, {1, 2}}};
  info.files = {{1, 1, 1, 0, name}};
  return info;
}

TEST(CabPackage, AcceptsAHandMadeCabinetAndExpandsItsFolder) {
  Bytes cab = CabinetWithInfo(OneFileInfo("%CE5%", "note.txt"));
  CabPackage package;
  std::string error;
  ASSERT_TRUE(OpenCabPackage(cab.data(), cab.size(), &package, &error)) << error;
  ASSERT_EQ(package.files.size(), 1u);
  EXPECT_EQ(package.files[0].standardFolder, 5);
  EXPECT_STREQ(StandardFolderPath(5), "\\My Documents");
  EXPECT_EQ(package.files[0].subfolder, "Sub");
  // No member numbered 999 was packed, so there is no setup library; that alone does not make a
  // cabinet invalid.
  EXPECT_EQ(package.setupMember, -1);
}

// Each case starts from data that would be accepted and spoils one thing, then looks for a piece
// of the message that belongs to that fault.
TEST(CabPackage, RefusesWhatItCouldNotInstall) {
  struct Case {
    const char* what;
    SetupInfo info;
    bool compressed;
    const char* message;
  };
  SetupInfo registry = OneFileInfo("%CE2%", "a.txt");
  SetupInfo noFolder = OneFileInfo("Teka", "a.txt");
  SetupInfo unknownFolder = OneFileInfo("%CE3%", "a.txt");
  SetupInfo upward = OneFileInfo("%CE2%", "a.txt");
  upward.strings[1].text = "..";
  SetupInfo missingMember = OneFileInfo("%CE2%", "a.txt");
  // With a single file listed, CabinetWithInfo packs only Payload.001, so id 2 finds nothing.
  missingMember.files[0].id = 2;
  SetupInfo twice = OneFileInfo("%CE2%", "a.txt");
  twice.files.push_back({1, 1, 1, 0, "b.txt"});
  SetupInfo deviceFolder = OneFileInfo("%CE2%", "a.txt");
  deviceFolder.strings[1].text = "Lpt3";
  SetupInfo dottedFolder = OneFileInfo("%CE2%", "a.txt");
  dottedFolder.strings[1].text = "Sub.";
  // One place on the device: the second name differs only in case and a
  // trailing dot, refused for the dot before it is compared.
  SetupInfo samePlace = OneFileInfo("%CE2%", "a.txt");
  // The second file has its own id and its own member, Second.002, so only the shared place is
  // left to refuse; A.TXT and a.txt count as one name.
  samePlace.files.push_back({2, 1, 2, 0, "A.TXT"});
  const Case cases[] = {
      {"compressed", OneFileInfo("%CE2%", "a.txt"), true, "compressed"},
      {"no standard folder", noFolder, false, "standard folder"},
      {"folder the device lacks", unknownFolder, false, "standard folder"},
      {"folder upward", upward, false, "would leave"},
      {"name with a path", OneFileInfo("%CE2%", "..\\win.ini"), false, "would leave"},
      {"missing member", missingMember, false, "has no member"},
      {"file id twice", twice, false, "repeated"},
      {"folder named as a device", deviceFolder, false, "'Lpt3' is a reserved device name"},
      {"folder ending in a dot", dottedFolder, false, "'Sub.' ends in a dot or a blank"},
      {"two files in one place", samePlace, false, "two files go to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes cab = CabinetWithInfo(c.info, c.compressed);
    CabPackage package;
    std::string error;
    EXPECT_FALSE(OpenCabPackage(cab.data(), cab.size(), &package, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// The device's names: what it refuses, and what it takes.
TEST(CabPackage, DeviceNamesRefusedAndTaken) {
  // A reserved name is judged by the part before the first dot, blanks at its end dropped and case
  // ignored: "Con .txt" is refused, a.con is taken. COM and LPT count only with a single digit
  // from 1 to 9, so COM0 and lpt10.txt pass. A name made only of dots gets its own message, ahead
  // of the one for a trailing dot.
  const struct {
    const char* name;
    const char* refusal;  // null: taken
  } kCases[] = {
      {"TekaCE.dll", nullptr},     {"con1", nullptr},         {"comx", nullptr},
      {"COM0", nullptr},           {"lpt10.txt", nullptr},    {"a.con", nullptr},
      {".profile", nullptr},       {"x..y", nullptr},         {"CON", "reserved"},
      {"con.txt", "reserved"},     {"Con .txt", "reserved"},  {"NUL", "reserved"},
      {"aux.tar.gz", "reserved"},  {"prn", "reserved"},       {"COM1", "reserved"},
      {"com9.x", "reserved"},      {"LPT1", "reserved"},      {"lpt9.txt", "reserved"},
      {"a.", "ends in a dot"},     {"a ", "ends in a dot"},   {"a. ", "ends in a dot"},
      {".", "only of dots"},       {"....", "only of dots"},     {"", "empty"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const char* why = DeviceNameRefusal(c.name);
    if (c.refusal == nullptr) {
      EXPECT_EQ(why, nullptr) << why;
    } else {
      ASSERT_NE(why, nullptr);
      EXPECT_NE(std::string(why).find(c.refusal), std::string::npos) << why;
    }
  }
}

// The writer's output is patched by hand to carry one registry hive. ReadSetupInfo must still
// accept it and count the hive, which shows the data is well formed and that the refusal comes
// from OpenCabPackage.
TEST(CabPackage, RefusesRegistryEntriesItWouldNotWrite) {
  Bytes data;
  ASSERT_TRUE(WriteSetupInfo(OneFileInfo("%CE2%", "a.txt"), &data, nullptr));
  // One hive: HKEY_LOCAL_MACHINE \ string 2.
  const uint8_t hive[] = {1, 0, 3, 0, 0, 0, 4, 0, 2, 0, 0, 0};
  // The hive is appended at the old end of the data, so the old size is its offset. It must be
  // taken before the insert.
  uint32_t at = static_cast<uint32_t>(data.size());
  data.insert(data.end(), hive, hive + sizeof hive);
  // Only the lowest byte of the total size is rewritten, which holds as long as the 12 added bytes
  // carry nothing into the next one.
  data[8] = static_cast<uint8_t>(data.size());
  data[54] = 1;                                                  // REGHIVES count
  // Stored low byte first: an offset of 300 would become 44, 1, 0, 0.
  for (int i = 0; i < 4; ++i) data[72 + i] = static_cast<uint8_t>(at >> (8 * i));  // REGHIVES offset
  SetupInfo info;
  std::string error;
  ASSERT_TRUE(ReadSetupInfo(data.data(), data.size(), &info, &error)) << error;
  EXPECT_EQ(info.regHiveCount, 1);
  Bytes cab = PackMembers({{"App.000", data}, {"Payload.001", Bytes{'x'}}});
  CabPackage package;
  EXPECT_FALSE(OpenCabPackage(cab.data(), cab.size(), &package, &error));
  EXPECT_NE(error.find("registry entries"), std::string::npos) << error;
}

// The numbers set here all differ, so two fields swapped between writer and reader would not go
// unnoticed.
TEST(SetupInfo, WritesAndReadsBackEveryField) {
  SetupInfo info = OneFileInfo("%CE2%", "a.txt");
  info.processor = 2577;
  info.minMajor = 4;
  info.minMinor = 21;
  info.maxBuild = 99;
  info.unsupported = {"HPC", "PALM PC"};
  Bytes data;
  ASSERT_TRUE(WriteSetupInfo(info, &data, nullptr));
  SetupInfo back;
  std::string error;
  ASSERT_TRUE(ReadSetupInfo(data.data(), data.size(), &back, &error)) << error;
  EXPECT_EQ(back.processor, 2577u);
  EXPECT_EQ(back.minMajor, 4u);
  EXPECT_EQ(back.minMinor, 21u);
  EXPECT_EQ(back.maxBuild, 99u);
  EXPECT_EQ(back.unsupported, info.unsupported);
  EXPECT_EQ(back.appName, "App");
  EXPECT_EQ(back.provider, "Maker");
  EXPECT_EQ(back.DirPath(1), "%CE2%\\Sub");
  ASSERT_EQ(back.files.size(), 1u);
  EXPECT_EQ(back.files[0].name, "a.txt");
}

TEST(CabDescription, RefusesAMalformedDescriptionNamingTheLine) {
  const std::string head = "application A\nprovider B\nprocessor 0\n";
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"provider B\nprocessor 0\nfile %CE2% a\n", "required"},
      {head, "no file"},
      {head + "file Windows a\n", "line 4: 'Windows' does not start"},
      {head + "file %CE2%\\.. a\n", "line 4"},
      {head + "file %CE18% a\n", "line 4"},
      {head + "file %CE2% a\\b\n", "line 4: 'a\\b' is not a plain file name"},
      {head + "copy %CE2% a\n", "line 4: unknown statement 'copy'"},
      {head + "application C\n", "line 4: a second 'application'"},
      {"application A\nprovider B\nprocessor x86\nfile %CE2% a\n", "line 3: the processor"},
      {head + "file %CE2% a b\n", "line 4: too many words"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CabDescription description;
    std::string error;
    EXPECT_FALSE(ReadCabDescription(c.text, &description, &error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// The source map must match the description in both directions. Each part changes one entry in a
// copy of the complete map and has an output name of its own, so no case works on another's
// leftovers.
TEST(CabBuilder, NeedsASourceForEveryFileAndNoOther) {
  TempFolder temp;
  CabDescription description = TreeDescription();
  std::map<std::string, std::string> sources = WriteSources(description, temp.path());
  std::string error;
  auto missing = sources;
  missing.erase("TekaReg.exe");
  EXPECT_FALSE(BuildCabinet(description, missing, temp.File("a.cab"), &error));
  EXPECT_EQ(error, "no source given for TekaReg.exe");
  auto extra = sources;
  // The added name points to a file that exists, so it can only be refused for not being in the
  // description.
  extra["coredll.dll"] = sources.begin()->second;
  EXPECT_FALSE(BuildCabinet(description, extra, temp.File("b.cab"), &error));
  EXPECT_EQ(error, "coredll.dll is not in the description");
  auto unreadable = sources;
  unreadable["TekaCE.dll"] = temp.File("absent.dll");
  EXPECT_FALSE(BuildCabinet(description, unreadable, temp.File("c.cab"), &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  std::string out;
  EXPECT_NE(RunCommand("ls '" + temp.File("a.cab") + "' '" + temp.File("b.cab") + "' '" + temp.File("c.cab") + "'", &out), 0);
}

TEST(CabBuilder, TheProcessorComesFromTheDescriptionAlone) {
  TempFolder temp;
  std::string text = ReadText(TEKA_CAB_DESCRIPTION);
  // The leading newline ties the match to the start of a line. The 14 characters replaced below
  // are that newline, "processor", a blank and 686.
  size_t at = text.find("\nprocessor 686");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 14, "\nprocessor 2577");
  CabDescription arm;
  std::string error;
  ASSERT_TRUE(ReadCabDescription(text, &arm, &error)) << error;
  ASSERT_TRUE(BuildCabinet(arm, WriteSources(arm, temp.path()), temp.File("arm.cab"), &error)) << error;
  Bytes cab = ReadFileBytes(temp.File("arm.cab"));
  CabPackage package;
  ASSERT_TRUE(OpenCabPackage(cab.data(), cab.size(), &package, &error)) << error;
  EXPECT_EQ(package.info.processor, 2577u);
  // Changing the processor must leave the set of installed files as it was.
  EXPECT_EQ(package.files.size(), std::size(kPlacements));
}

}  // namespace
