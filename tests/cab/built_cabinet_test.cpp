// The Teka.cab that the build made, read with the device's reader: every
// file of the product and the setup library are in it, each the very file
// the build made, each going where the product needs it, and nothing else.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/cab/cab_description.h"
#include "tools/cab/cab_package.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Build paths come in as Unix paths; Wine sees the root as drive Z.
Bytes ReadBuilt(const char* unixPath) {
  std::ifstream in(std::string("Z:") + unixPath, std::ios::binary);
  EXPECT_TRUE(in.good()) << unixPath;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Expected {
  const char* name;
  const char* folder;  // as the installation data names it
  const char* built;
};

const Expected kExpected[] = {
    {"TekaCE.dll", "%CE2%", TEKA_BUILT_TEKACE},          {"Total_MB.txt", "%CE2%", TEKA_BUILT_DICT "/Total_MB.txt"},
    {"Total_MB.idx", "%CE2%", TEKA_BUILT_DICT "/Total_MB.idx"}, {"findindex.idx", "%CE2%", TEKA_BUILT_DICT "/findindex.idx"},
    {"Total_MB.id3", "%CE2%", TEKA_BUILT_DICT "/Total_MB.id3"}, {"Total_MB.lat", "%CE2%", TEKA_BUILT_DICT "/Total_MB.lat"},
    {"duloce.htm", "%CE2%", TEKA_BUILT_HELP},            {"TekaReg.exe", "%CE1%\\Teka", TEKA_BUILT_TEKAREG},
    {"TekaUnReg.exe", "%CE1%\\Teka", TEKA_BUILT_TEKAUNREG},
};

class BuiltCabinet : public ::testing::Test {
 protected:
  void SetUp() override {
    cab = ReadBuilt(TEKA_CABINET);
    std::string error;
    ASSERT_TRUE(OpenCabPackage(cab.data(), cab.size(), &package, &error)) << error;
  }
  Bytes cab;
  CabPackage package;
};

TEST_F(BuiltCabinet, HoldsEveryBuiltFileWhereTheProductNeedsIt) {
  EXPECT_EQ(package.info.appName, "Teka");
  EXPECT_EQ(package.info.provider, "Dulo");
  EXPECT_EQ(package.info.processor, 686u);  // the x86 build
  ASSERT_EQ(package.files.size(), std::size(kExpected));
  for (const Expected& want : kExpected) {
    SCOPED_TRACE(want.name);
    const PackageFile* found = nullptr;
    for (const PackageFile& f : package.files) {
      if (f.name == want.name) found = &f;
    }
    ASSERT_NE(found, nullptr);
    const SetupFile* entry = nullptr;
    for (const SetupFile& f : package.info.files) {
      if (f.id == found->id) entry = &f;
    }
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(package.info.DirPath(entry->dir), want.folder);
    Bytes data;
    ASSERT_TRUE(package.archive.Extract(found->member, &data));
    EXPECT_TRUE(data == ReadBuilt(want.built)) << "the packed file differs from the built one";
  }
  ASSERT_GE(package.setupMember, 0);
  Bytes setup;
  package.archive.Extract(package.setupMember, &setup);
  EXPECT_TRUE(setup == ReadBuilt(TEKA_BUILT_DULOSETUP)) << "the setup library differs from the built one";
}

TEST_F(BuiltCabinet, FollowsTheDescriptionInTheTree) {
  Bytes text = ReadBuilt(TEKA_CAB_DESCRIPTION);
  CabDescription description;
  std::string error;
  ASSERT_TRUE(ReadCabDescription(std::string(text.begin(), text.end()), &description, &error)) << error;
  EXPECT_EQ(package.info.appName, description.application);
  EXPECT_EQ(package.info.provider, description.provider);
  EXPECT_EQ(package.info.processor, description.processor);
  ASSERT_EQ(package.info.files.size(), description.files.size());
  for (size_t i = 0; i < description.files.size(); ++i) {
    const SetupFile& f = package.info.files[i];
    EXPECT_EQ(f.name, description.files[i].name);
    EXPECT_EQ(f.id, i + 1);
    EXPECT_EQ(package.info.DirPath(f.dir), description.files[i].folder) << f.name;
  }
  ASSERT_FALSE(description.setup.empty());
  EXPECT_GE(package.setupMember, 0);
}

TEST_F(BuiltCabinet, CarriesNoMemberBesideTheProductsFiles) {
  // The installation data, the setup library and one member per file: the
  // desktop stand-in libraries stay out.
  EXPECT_EQ(package.archive.members().size(), std::size(kExpected) + 2);
  for (const CabMember& m : package.archive.members()) {
    int n = MemberNumber(m.name);
    EXPECT_TRUE(n == 0 || n == 999 || (n >= 1 && n <= static_cast<int>(std::size(kExpected)))) << m.name;
  }
  EXPECT_EQ(package.info.regHiveCount + package.info.regKeyCount + package.info.linkCount, 0);
}

}  // namespace

namespace {

std::wstring IniValue(const std::wstring& ini, const wchar_t* section, const wchar_t* key) {
  wchar_t value[256] = {};
  GetPrivateProfileStringW(section, key, L"", value, 256, ini.c_str());
  return value;
}

// The desktop application manager reads Setup.ini beside Setup.exe: its
// component's section names the cabinet beside it.
TEST_F(BuiltCabinet, SetupIniBesideItNamesIt) {
  std::string cabinet = std::string("Z:") + TEKA_CABINET;
  std::wstring folder(cabinet.begin(), cabinet.end());
  folder = folder.substr(0, folder.find_last_of(L"/\\"));
  std::wstring ini = folder + L"\\Setup.ini";
  ASSERT_NE(GetFileAttributesW((folder + L"\\Setup.exe").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(IniValue(ini, L"CEAppManager", L"Version"), L"1.0");
  std::wstring component = IniValue(ini, L"CEAppManager", L"Component");
  ASSERT_EQ(component, L"Teka");
  EXPECT_FALSE(IniValue(ini, component.c_str(), L"Description").empty());
  // The x86 cabinet and the ARM one, each in the folder.
  std::wstring cabs = IniValue(ini, component.c_str(), L"CabFiles");
  EXPECT_EQ(cabs, L"Teka.cab,ARM\\Teka.cab");
  static const struct {
    const wchar_t* path;
    const char* name;
  } kCabinets[] = {{L"Teka.cab", "Teka.cab"}, {L"ARM\\Teka.cab", "ARM\\Teka.cab"}};
  for (const auto& cab : kCabinets) {
    EXPECT_NE(GetFileAttributesW((folder + L"\\" + cab.path).c_str()), INVALID_FILE_ATTRIBUTES) << cab.name;
  }
  std::wstring shown = std::wstring(package.info.provider.begin(), package.info.provider.end()) + L" " +
                       std::wstring(package.info.appName.begin(), package.info.appName.end());
  EXPECT_EQ(IniValue(ini, component.c_str(), L"Uninstall"), shown);
}

}  // namespace
