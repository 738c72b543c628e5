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

// The setup library's hooks are looked for without running it: a library
// that lacks some is refused before its DllMain could write anything, and
// the cabinet's file is not installed.
TEST_F(CabinetInstall, ASetupLibraryWithoutItsHooksIsRefusedWithoutRunningIt) {
  std::wstring why;
  EXPECT_FALSE(Install(ReadBytes(WinePath(TEKA_PROBE_CABINET)), &why));
  EXPECT_NE(why.find(L"has no Uninstall_Init"), std::wstring::npos) << why;
  EXPECT_FALSE(FileExists(L"\\Windows\\probe_dllmain.txt")) << "the setup library's DllMain ran";
  EXPECT_FALSE(FileExists(L"\\Windows\\probe_file.txt"));
  EXPECT_FALSE(FileExists(L"\\Windows\\AppMgr"));
  DeleteFileW(L"\\Windows\\probe_dllmain.txt");
  DeleteFileW(L"\\Windows\\probe_file.txt");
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

// A file that cannot be written: DuloSetup hears of it, starts no TekaReg
// and has the installation removed again, so nothing is registered and no
// installed file stays.
TEST_F(CabinetInstall, AnInstallWithAFailedFileIsRolledBackAndNotRegistered) {
  const std::wstring blocked = L"\\Windows\\duloce.htm";
  ASSERT_TRUE(CreateDirectoryW(blocked.c_str(), nullptr));  // no file can be written there
  std::wstring why;
  EXPECT_FALSE(Install(cab, &why));
  EXPECT_NE(why.find(L"asked to remove the application again"), std::wstring::npos) << why;
  Sleep(2000);  // a registration tool started anyway would be running or done by now
  EXPECT_EQ(0, CountProcesses(L"TekaReg.exe"));
  EXPECT_FALSE(ProductRegistered());
  std::vector<std::wstring> left = LeftBehind();
  EXPECT_EQ(left, std::vector<std::wstring>{blocked});
  RemoveDirectoryW(blocked.c_str());
  EXPECT_FALSE(UninstallProduct());  // nothing is installed
}

// Installed onto a storage card, the tools lie on the card and DuloSetup
// finds them there through the folder the installer passes; removal takes
// the registration and every file and folder away again.
TEST_F(CabinetInstall, AStorageCardInstallIsRegisteredAndRemoved) {
  const std::wstring card = L"\\Storage Card";
  ASSERT_TRUE(MakeFolders(L"C:" + card));
  const std::wstring tools = card + L"\\Program Files\\Teka";
  ASSERT_TRUE(InstallProduct(WinePath(TEKA_CABINET).c_str(), card.c_str()));
  EXPECT_TRUE(ProductRegistered());
  EXPECT_TRUE(FileExists(tools + L"\\TekaReg.exe"));
  EXPECT_TRUE(FileExists(tools + L"\\TekaUnReg.exe"));
  EXPECT_TRUE(FileExists(L"\\Windows\\TekaCE.dll"));
  EXPECT_FALSE(FileExists(ProgramFiles() + L"\\Teka"));
  ASSERT_TRUE(WaitNoProcess(L"TekaReg.exe"));

  ASSERT_TRUE(UninstallProduct());
  EXPECT_FALSE(ProductRegistered());
  EXPECT_FALSE(FileExists(card + L"\\Program Files"));
  EXPECT_TRUE(LeftBehind().empty()) << "left: " << (LeftBehind().empty() ? L"" : LeftBehind()[0]);
  RemoveDirectoryW(card.c_str());
}

DWORD WINAPI ShowOtherTekaBox(void*) {
  MessageBoxW(nullptr, L"another program's message", L"Teka", MB_OK);
  return 0;
}

BOOL CALLBACK FindOtherBox(HWND window, LPARAM found) {
  wchar_t text[64] = {};
  GetDlgItemTextW(window, 0xFFFF, text, 64);
  if (lstrcmpW(text, L"another program's message") == 0) *reinterpret_cast<HWND*>(found) = window;
  return TRUE;
}

// The installer dismisses the message of the tool it started, not another
// window that happens to have the same caption, and waits for the tool.
TEST_F(CabinetInstall, OnlyTheStartedToolsOwnMessageIsDismissed) {
  DWORD threadId = 0;
  HANDLE other = CreateThread(nullptr, 0, ShowOtherTekaBox, nullptr, 0, &threadId);
  ASSERT_NE(other, nullptr);
  HWND box = nullptr;
  for (int i = 0; i < 200 && box == nullptr; ++i) {
    Sleep(50);
    EnumThreadWindows(threadId, FindOtherBox, reinterpret_cast<LPARAM>(&box));
  }
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(InstallProduct(WinePath(TEKA_CABINET).c_str()));
  EXPECT_EQ(0, CountProcesses(L"TekaReg.exe")) << "the installer did not wait for TekaReg to end";
  EXPECT_EQ(WaitForSingleObject(other, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the other message was dismissed";
  EXPECT_TRUE(IsWindow(box));
  ASSERT_TRUE(UninstallProduct());
  EXPECT_TRUE(IsWindow(box));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(WaitForSingleObject(other, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(other);
  EXPECT_TRUE(LeftBehind().empty());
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
