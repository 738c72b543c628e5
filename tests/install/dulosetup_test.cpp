// DuloSetup's hooks called as the cabinet installer calls them, with an
// installer window of this test. A recording program stands in for TekaReg
// and TekaUnReg in the installation folder; the message boxes that the hooks
// show are read and dismissed by a watcher thread.
#include <gtest/gtest.h>

#include <cwchar>

#include "DuloSetup/setup_hooks.h"
#include "DuloSetup/tool_path.h"
#include "tests/install/install_support.h"

namespace {

const std::wstring kToolFolder = L"C:\\Program Files\\Teka";
const std::wstring kProgramFilesValueKey = L"Software\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kProgramFilesValue[] = L"ProgramFilesDir";

LRESULT CALLBACK InstallerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// An export of the library as the installer would call it.
template <typename Hook>
Hook Export(HMODULE module, const char* name) {
  return reinterpret_cast<Hook>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// What a hook call left: its result, the boxes it showed.
struct HookCall {
  int result = -1;
  std::vector<SeenBox> boxes;
};

class DuloSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module = LoadLibraryW(WinePath(TEKA_DULOSETUP_DLL).c_str());
    ASSERT_NE(nullptr, module);
    installInit = Export<InstallInitHook>(module, "Install_Init");
    installExit = Export<InstallExitHook>(module, "Install_Exit");
    uninstallInit = Export<UninstallInitHook>(module, "Uninstall_Init");
    uninstallExit = Export<UninstallExitHook>(module, "Uninstall_Exit");
    ASSERT_TRUE(installInit && installExit && uninstallInit && uninstallExit);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = InstallerProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TekaTestInstaller";
    RegisterClassW(&wc);
    installer = CreateWindowExW(0, wc.lpszClassName, L"Installer", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                150, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, installer);
    ASSERT_TRUE(ReadTree(HKEY_LOCAL_MACHINE, kProgramFilesValueKey, &currentVersion));
  }

  void TearDown() override {
    // Let every recorder end, then take the tools away again.
    for (const wchar_t* name : {L"TekaReg.exe", L"TekaUnReg.exe"}) {
      std::wstring tool = kToolFolder + L"\\" + name;
      if (FileExists(tool)) WriteTextFile(tool + L".release", L"");
    }
    EXPECT_TRUE(WaitNoProcess(L"TekaReg.exe"));
    EXPECT_TRUE(WaitNoProcess(L"TekaUnReg.exe"));
    for (const wchar_t* name : {L"TekaReg.exe", L"TekaUnReg.exe"})
      for (const wchar_t* ext : {L"", L".cmdline", L".release", L".finished"})
        DeleteFileW((kToolFolder + L"\\" + name + ext).c_str());
    WriteValue(HKEY_LOCAL_MACHINE, kProgramFilesValueKey, kProgramFilesValue,
               currentVersion.values[kProgramFilesValue]);
    if (installer) DestroyWindow(installer);
    if (module) FreeLibrary(module);
  }

  static void PlaceTool(const std::wstring& folder, const wchar_t* name) {
    ASSERT_TRUE(MakeFolders(folder));
    ASSERT_TRUE(CopyTo(WinePath(TEKA_RECORDER_EXE), folder + L"\\" + name));
  }

  // Calls a hook on this thread while a watcher answers its message boxes.
  template <typename Call>
  HookCall CallHook(Call call) {
    HookCall result;
    BoxWatcher watcher(GetCurrentThreadId());
    result.result = call();
    result.boxes = watcher.Stop();
    return result;
  }

  // The hook showed one box, owned by the installer window, with the caption
  // "失败", the given text and only an OK button.
  void ExpectFailureBox(const HookCall& call, const wchar_t* text) {
    EXPECT_EQ(0, call.result);
    ASSERT_EQ(1u, call.boxes.size());
    EXPECT_EQ(std::wstring(text), call.boxes[0].text);
    EXPECT_EQ(L"失败", call.boxes[0].caption);
    EXPECT_EQ(installer, call.boxes[0].owner);
    EXPECT_EQ(std::set<int>{IDOK}, call.boxes[0].buttons);
    EXPECT_FALSE(call.boxes[0].hasIcon);
  }

  // The tool at path was started without arguments, and the hook had
  // returned while the tool still ran (it waits to be released).
  static void ExpectStartedWithoutWaiting(const std::wstring& path) {
    std::wstring commandLine;
    ASSERT_TRUE(WaitForFileText(path + L".cmdline", &commandLine)) << "the tool was not started";
    std::vector<std::wstring> args = SplitCommandLine(commandLine);
    ASSERT_EQ(1u, args.size()) << commandLine.c_str();
    EXPECT_EQ(0, lstrcmpiW(path.c_str(), args[0].c_str())) << args[0].c_str();
    EXPECT_FALSE(FileExists(path + L".finished"));
    ASSERT_TRUE(WriteTextFile(path + L".release", L""));
    std::wstring finished;
    EXPECT_TRUE(WaitForFileText(path + L".finished", &finished));
  }

  void SetProgramFilesFolder(const std::wstring& folder) {
    ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kProgramFilesValueKey, kProgramFilesValue, SzValue(folder)));
  }

  HMODULE module = nullptr;
  HWND installer = nullptr;
  InstallInitHook installInit = nullptr;
  InstallExitHook installExit = nullptr;
  UninstallInitHook uninstallInit = nullptr;
  UninstallExitHook uninstallExit = nullptr;
  RegTree currentVersion;
};

TEST_F(DuloSetupTest, InstallExitStartsTheRegistrationTool) {
  PlaceTool(kToolFolder, L"TekaReg.exe");
  HookCall call = CallHook([&] { return installExit(installer, kToolFolder.c_str(), 0, 0, 0, 0, 0); });
  EXPECT_EQ(0, call.result);
  EXPECT_TRUE(call.boxes.empty());
  ExpectStartedWithoutWaiting(kToolFolder + L"\\TekaReg.exe");
}

TEST_F(DuloSetupTest, UninstallInitStartsTheUnregistrationTool) {
  PlaceTool(kToolFolder, L"TekaUnReg.exe");
  HookCall call = CallHook([&] { return uninstallInit(installer, kToolFolder.c_str()); });
  EXPECT_EQ(0, call.result);
  EXPECT_TRUE(call.boxes.empty());
  ExpectStartedWithoutWaiting(kToolFolder + L"\\TekaUnReg.exe");
}

TEST_F(DuloSetupTest, AMissingToolIsReportedAndTheHookStillGoesOn) {
  ExpectFailureBox(CallHook([&] { return installExit(installer, kToolFolder.c_str(), 0, 0, 0, 0, 0); }),
                   L"未找到TekaReg.exe");
  ExpectFailureBox(CallHook([&] { return uninstallInit(installer, kToolFolder.c_str()); }), L"未找到TekaUnReg.exe");
}

TEST_F(DuloSetupTest, EachHookLooksForItsOwnTool) {
  PlaceTool(kToolFolder, L"TekaUnReg.exe");
  ExpectFailureBox(CallHook([&] { return installExit(installer, kToolFolder.c_str(), 0, 0, 0, 0, 0); }),
                   L"未找到TekaReg.exe");
  EXPECT_FALSE(FileExists(kToolFolder + L"\\TekaUnReg.exe.cmdline"));
}

// A storage card install: the tools are where the installer put them, in
// the folder it passes, and Teka under Program Files is not looked at.
TEST_F(DuloSetupTest, ToolsAreTakenFromTheInstallationFolder) {
  const std::wstring card = L"C:\\Storage Card\\Program Files\\Teka";
  PlaceTool(card, L"TekaReg.exe");
  PlaceTool(card, L"TekaUnReg.exe");
  PlaceTool(kToolFolder, L"TekaReg.exe");
  HookCall install = CallHook([&] { return installExit(installer, card.c_str(), 0, 0, 0, 0, 0); });
  EXPECT_EQ(0, install.result);
  EXPECT_TRUE(install.boxes.empty());
  ExpectStartedWithoutWaiting(card + L"\\TekaReg.exe");
  HookCall removal = CallHook([&] { return uninstallInit(installer, card.c_str()); });
  EXPECT_EQ(0, removal.result);
  EXPECT_TRUE(removal.boxes.empty());
  ExpectStartedWithoutWaiting(card + L"\\TekaUnReg.exe");
  EXPECT_FALSE(FileExists(kToolFolder + L"\\TekaReg.exe.cmdline"));
  for (const wchar_t* name : {L"TekaReg.exe", L"TekaUnReg.exe"})
    for (const wchar_t* ext : {L"", L".cmdline", L".release", L".finished"})
      DeleteFileW((card + L"\\" + name + ext).c_str());
}

TEST_F(DuloSetupTest, ToolsMissingFromTheInstallationFolderAreReported) {
  const std::wstring elsewhere = L"C:\\Elsewhere\\Teka";
  PlaceTool(kToolFolder, L"TekaReg.exe");
  PlaceTool(kToolFolder, L"TekaUnReg.exe");
  ExpectFailureBox(CallHook([&] { return installExit(installer, elsewhere.c_str(), 0, 0, 0, 0, 0); }),
                   L"未找到TekaReg.exe");
  ExpectFailureBox(CallHook([&] { return uninstallInit(installer, elsewhere.c_str()); }), L"未找到TekaUnReg.exe");
  EXPECT_EQ(0, CountProcesses(L"TekaReg.exe"));
}

// Without a folder from the installer the tools are taken from Teka under
// the Program Files folder.
TEST_F(DuloSetupTest, WithoutAnInstallationFolderTheToolsComeFromProgramFiles) {
  PlaceTool(kToolFolder, L"TekaReg.exe");
  for (const wchar_t* folder : {static_cast<const wchar_t*>(nullptr), L""}) {
    HookCall call = CallHook([&] { return installExit(installer, folder, 0, 0, 0, 0, 0); });
    EXPECT_EQ(0, call.result);
    EXPECT_TRUE(call.boxes.empty());
    ExpectStartedWithoutWaiting(kToolFolder + L"\\TekaReg.exe");
    DeleteFileW((kToolFolder + L"\\TekaReg.exe.cmdline").c_str());
    DeleteFileW((kToolFolder + L"\\TekaReg.exe.release").c_str());
    DeleteFileW((kToolFolder + L"\\TekaReg.exe.finished").c_str());
    EXPECT_TRUE(WaitNoProcess(L"TekaReg.exe"));
  }
}

// Any failed folder, file, registry key, value or shortcut: the
// registration tool is not started, no message is shown, and the installer
// is asked to remove the installation again (codeINSTALL_EXIT_UNINSTALL).
TEST_F(DuloSetupTest, AnInstallationWithFailuresIsHandedBackAndNotRegistered) {
  PlaceTool(kToolFolder, L"TekaReg.exe");
  const WORD kCounts[][5] = {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0},
                             {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}, {0, 65535, 0, 0, 0}};
  for (const auto& c : kCounts) {
    SCOPED_TRACE(testing::Message() << c[0] << c[1] << c[2] << c[3] << c[4]);
    HookCall call = CallHook([&] { return installExit(installer, kToolFolder.c_str(), c[0], c[1], c[2], c[3], c[4]); });
    EXPECT_EQ(codeINSTALL_EXIT_UNINSTALL, call.result);
    EXPECT_TRUE(call.boxes.empty());
  }
  EXPECT_FALSE(FileExists(kToolFolder + L"\\TekaReg.exe.cmdline")) << "the registration tool was started";
  EXPECT_EQ(0, CountProcesses(L"TekaReg.exe"));
}

TEST_F(DuloSetupTest, InstallInitAndUninstallExitDoNothing) {
  EXPECT_EQ(reinterpret_cast<void*>(installInit), reinterpret_cast<void*>(uninstallExit));
  PlaceTool(kToolFolder, L"TekaReg.exe");
  PlaceTool(kToolFolder, L"TekaUnReg.exe");
  HookCall init = CallHook([&] { return installInit(installer, TRUE, FALSE, kToolFolder.c_str()); });
  HookCall exit = CallHook([&] { return uninstallExit(installer); });
  EXPECT_EQ(0, init.result);
  EXPECT_EQ(0, exit.result);
  EXPECT_TRUE(init.boxes.empty());
  EXPECT_TRUE(exit.boxes.empty());
  // A tool started by the hook would still be running, waiting to be released.
  EXPECT_EQ(0, CountProcesses(L"TekaReg.exe"));
  EXPECT_EQ(0, CountProcesses(L"TekaUnReg.exe"));
}

TEST_F(DuloSetupTest, AProgramFilesFolderThatCannotBeFoundIsReported) {
  SetProgramFilesFolder(L"C:\\No Such Folder");
  ExpectFailureBox(CallHook([&] { return installExit(installer, nullptr, 0, 0, 0, 0, 0); }), L"获取路径失败");
  ExpectFailureBox(CallHook([&] { return uninstallInit(installer, L""); }), L"获取路径失败");
}

// The tool's path must fit 260 units with its terminator: an installation
// folder of 247 characters leaves room for "\TekaReg.exe", one of 248 does
// not and counts as a folder that could not be obtained.
TEST_F(DuloSetupTest, AnInstallationFolderTooLongForTheToolPathIsRefused) {
  const std::wstring base = L"C:\\" + std::wstring(200, L'p') + L"\\";
  for (size_t length : {247u, 248u}) {
    SCOPED_TRACE(length);
    std::wstring folder = base + std::wstring(length - base.size(), L'q');
    ASSERT_EQ(length, folder.size());
    if (length == 247) {
      PlaceTool(folder, L"TekaReg.exe");
      HookCall call = CallHook([&] { return installExit(installer, folder.c_str(), 0, 0, 0, 0, 0); });
      EXPECT_EQ(0, call.result);
      EXPECT_TRUE(call.boxes.empty());
      ExpectStartedWithoutWaiting(folder + L"\\TekaReg.exe");
    } else {
      ExpectFailureBox(CallHook([&] { return installExit(installer, folder.c_str(), 0, 0, 0, 0, 0); }),
                       L"获取路径失败");
    }
  }
  EXPECT_TRUE(WaitNoProcess(L"TekaReg.exe"));
}

// Without a folder from the installer, a Program Files folder of 242
// characters leaves room for "\Teka\TekaReg.exe", one of 243 does not.
TEST_F(DuloSetupTest, AProgramFilesFolderTooLongForTheToolPathIsRefused) {
  const std::wstring base = L"C:\\" + std::wstring(200, L'p') + L"\\";
  for (size_t length : {242u, 243u}) {
    SCOPED_TRACE(length);
    std::wstring folder = base + std::wstring(length - base.size(), L'q');
    ASSERT_EQ(length, folder.size());
    ASSERT_TRUE(MakeFolders(folder));
    SetProgramFilesFolder(folder);
    if (length == 242) {
      PlaceTool(folder + L"\\Teka", L"TekaReg.exe");
      HookCall call = CallHook([&] { return installExit(installer, nullptr, 0, 0, 0, 0, 0); });
      EXPECT_EQ(0, call.result);
      EXPECT_TRUE(call.boxes.empty());
      ExpectStartedWithoutWaiting(folder + L"\\Teka\\TekaReg.exe");
    } else {
      ExpectFailureBox(CallHook([&] { return installExit(installer, nullptr, 0, 0, 0, 0, 0); }),
                       L"获取路径失败");
    }
  }
  EXPECT_TRUE(WaitNoProcess(L"TekaReg.exe"));
}

// The bounded append on its own, at the edges of the buffer.
TEST(ToolPathTest, AppendsOnlyWhatFitsWithItsTerminator) {
  struct Case {
    size_t folderLength;
    bool fits;
  };
  const wchar_t suffix[] = L"\\Teka\\TekaReg.exe";  // 17 units
  for (Case c : {Case{0, true}, Case{242, true}, Case{243, false}, Case{259, false}}) {
    SCOPED_TRACE(c.folderLength);
    wchar_t path[262];
    wmemset(path, L'#', 262);
    wmemset(path, L'f', c.folderLength);
    path[c.folderLength] = 0;
    EXPECT_EQ(c.fits, AppendToolSuffix(path, 260, suffix));
    std::wstring expected = std::wstring(c.folderLength, L'f') + (c.fits ? suffix : L"");
    EXPECT_EQ(expected, std::wstring(path));
    EXPECT_EQ(L'#', path[260]);  // nothing written past the buffer
  }
  // A buffer without a terminator is refused, not read past.
  wchar_t full[260];
  wmemset(full, L'f', 260);
  EXPECT_FALSE(AppendToolSuffix(full, 260, suffix));
}

}  // namespace
