// The simulated device's installer with the built Teka.cab: a damaged,
// cut or foreign cabinet installs nothing and says why; the good one puts
// every file, byte for byte, where its installation data says, and removal
// leaves neither a file nor the COM registration behind.
#include <gtest/gtest.h>
#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/install_flow.h"
#include "tests/cab/damage_cases.h"
#include "tests/install/install_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::wstring& path, const Bytes& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::wstring ProgramFiles() {
  wchar_t path[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE);
  return path;
}

struct Product {
  const wchar_t* installed;
  const char* built;
};

std::vector<Product> ProductFiles() {
  static const std::wstring teka = ProgramFiles() + L"\\Teka";
  static const std::wstring reg = teka + L"\\TekaReg.exe", unreg = teka + L"\\TekaUnReg.exe";
  return {
      {L"\\Windows\\TekaCE.dll", TEKA_BUILT_TEKACE},
      {L"\\Windows\\Total_MB.txt", TEKA_BUILT_DICT "/Total_MB.txt"},
      {L"\\Windows\\Total_MB.idx", TEKA_BUILT_DICT "/Total_MB.idx"},
      {L"\\Windows\\findindex.idx", TEKA_BUILT_DICT "/findindex.idx"},
      {L"\\Windows\\Total_MB.id3", TEKA_BUILT_DICT "/Total_MB.id3"},
      {L"\\Windows\\Total_MB.lat", TEKA_BUILT_DICT "/Total_MB.lat"},
      {L"\\Windows\\duloce.htm", TEKA_BUILT_HELP},
      {reg.c_str(), TEKA_BUILT_TEKAREG},
      {unreg.c_str(), TEKA_BUILT_TEKAUNREG},
  };
}

// Every place the installer may write to: the product's files, its folder,
// the installer's own folder with the kept setup library and the record.
std::vector<std::wstring> LeftBehind() {
  std::vector<std::wstring> left;
  for (const Product& p : ProductFiles()) {
    if (FileExists(p.installed)) left.push_back(p.installed);
  }
  for (const std::wstring& path : {ProgramFiles() + L"\\Teka", std::wstring(L"\\Windows\\AppMgr")}) {
    if (FileExists(path)) left.push_back(path);
  }
  return left;
}

std::wstring Narrow(const char* text) { return std::wstring(text, text + strlen(text)); }

class CabinetInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    cab = ReadBytes(WinePath(TEKA_CABINET));
    ASSERT_GT(cab.size(), 1000u);
    ASSERT_TRUE(LeftBehind().empty());
    // The device's core library, which the installed tools import.
    ASSERT_TRUE(InstallDeviceCoreLibrary());
  }
  // Installs the cabinet bytes from a file of their own; gives the reason.
  bool Install(const Bytes& bytes, std::wstring* why) {
    std::wstring path = L"C:\\damaged.cab";
    WriteBytes(path, bytes);
    wchar_t text[512] = {};
    bool ok = InstallCabinet(path.c_str(), text, 512);
    *why = text;
    DeleteFileW(path.c_str());
    return ok;
  }
  Bytes cab;
};

TEST_F(CabinetInstall, ADamagedCabinetInstallsNothingAndSaysWhy) {
  for (size_t i = 0; i < kCabDamageCount; ++i) {
    const CabDamage& damage = kCabDamages[i];
    SCOPED_TRACE(damage.name);
    Bytes bad = cab;
    ASSERT_TRUE(damage.apply(&bad));
    std::wstring why;
    EXPECT_FALSE(Install(bad, &why));
    EXPECT_NE(why.find(L"is refused: "), std::wstring::npos) << why;
    EXPECT_NE(why.find(Narrow(damage.message)), std::wstring::npos) << why;
    EXPECT_TRUE(LeftBehind().empty()) << "written: " << (LeftBehind().empty() ? L"" : LeftBehind()[0]);
  }
  EXPECT_FALSE(ProductRegistered());
}

// Over an installed input method, no refused cabinet touches a byte of it:
// a target name the device would take for another name (TekaCE.dll.) or a
// device overwrites nothing.
TEST_F(CabinetInstall, ARefusedCabinetOverwritesNothing) {
  const Bytes kept = {'k', 'e', 'p', 't'};
  const std::vector<std::wstring> present = {L"\\Windows\\TekaCE.dll", L"\\Windows\\duloce.htm"};
  for (const std::wstring& p : present) WriteBytes(p, kept);
  for (size_t i = 0; i < kCabDamageCount; ++i) {
    const CabDamage& damage = kCabDamages[i];
    SCOPED_TRACE(damage.name);
    Bytes bad = cab;
    ASSERT_TRUE(damage.apply(&bad));
    std::wstring why;
    EXPECT_FALSE(Install(bad, &why));
    for (const std::wstring& p : present) EXPECT_TRUE(ReadBytes(p) == kept) << p;
    EXPECT_EQ(LeftBehind().size(), present.size());
  }
  for (const std::wstring& p : present) DeleteFileW(p.c_str());
  EXPECT_FALSE(ProductRegistered());
}

TEST_F(CabinetInstall, ACabinetForAnotherProcessorInstallsNothing) {
  Bytes arm = cab;
  size_t info = 0;
  while (info + 4 <= arm.size() && memcmp(arm.data() + info, "MSCE", 4) != 0) ++info;
  ASSERT_LT(info + 24, arm.size());
  arm[info + 20] = 0x11;  // 2577, StrongARM
  arm[info + 21] = 0x0A;
  size_t firstBlock = arm[36] | (arm[37] << 8) | (arm[38] << 16);
  memset(arm.data() + firstBlock, 0, 4);  // that block's checksum: none
  std::wstring why;
  EXPECT_FALSE(Install(arm, &why));
  EXPECT_NE(why.find(L"for processor 2577"), std::wstring::npos) << why;
  EXPECT_TRUE(LeftBehind().empty());
}

TEST_F(CabinetInstall, AMissingCabinetInstallsNothing) {
  wchar_t why[512] = {};
  EXPECT_FALSE(InstallCabinet(L"C:\\absent\\Teka.cab", why, 512));
  EXPECT_NE(std::wstring(why).find(L"cannot read the cabinet C:\\absent\\Teka.cab"), std::wstring::npos) << why;
  EXPECT_TRUE(LeftBehind().empty());
}

TEST_F(CabinetInstall, InstallsEveryFileByteForByteAndRemovesThemAgain) {
  std::wstring path = WinePath(TEKA_CABINET);
  ASSERT_TRUE(InstallProduct(path.c_str()));  // waits for TekaReg's registration
  for (const Product& p : ProductFiles()) {
    SCOPED_TRACE(p.installed);
    EXPECT_TRUE(ReadBytes(p.installed) == ReadBytes(WinePath(p.built))) << "installed file differs from the built one";
  }
  EXPECT_TRUE(ProductRegistered());
  EXPECT_TRUE(FileExists(L"\\Windows\\AppMgr\\Teka.installed"));
  ASSERT_TRUE(WaitNoProcess(L"TekaReg.exe"));

  ASSERT_TRUE(UninstallProduct());
  EXPECT_FALSE(ProductRegistered());
  EXPECT_TRUE(LeftBehind().empty()) << "left: " << (LeftBehind().empty() ? L"" : LeftBehind()[0]);
  EXPECT_FALSE(UninstallProduct());  // nothing is installed any more
}

TEST_F(CabinetInstall, InstallingAgainThenRemovingLeavesNothing) {
  std::wstring path = WinePath(TEKA_CABINET);
  ASSERT_TRUE(InstallProduct(path.c_str()));
  ASSERT_TRUE(WaitNoProcess(L"TekaReg.exe"));
  // The second installation finds the product folder there already.
  ASSERT_TRUE(InstallProduct(path.c_str()));
  ASSERT_TRUE(WaitNoProcess(L"TekaReg.exe"));
  EXPECT_TRUE(ProductRegistered());
  ASSERT_TRUE(UninstallProduct());
  EXPECT_FALSE(ProductRegistered());
  EXPECT_TRUE(LeftBehind().empty()) << "left: " << (LeftBehind().empty() ? L"" : LeftBehind()[0]);
}

}  // namespace
