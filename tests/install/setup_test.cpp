// Setup run as a process: its question answered, the application manager
// (a recording program registered in App Paths) started with one quoted
// argument, and the error box when the manager cannot be found.
#include <gtest/gtest.h>

#include <cwchar>

#include "setup/launcher_paths.h"
#include "tests/install/install_support.h"

namespace {

const std::wstring kManagerKey = L"software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
const std::wstring kManager = L"C:\\AppMgr\\CEAppMgr.exe";
const wchar_t kManagerName[] = L"CEAppMgr.exe";
const wchar_t kQuestion[] = L"安装前请确认:\r\n  1.已经安装了ActiveSync. \r\n  2.PDA连接到PC上. \r\n上述条件满足吗?";
const wchar_t kMissingManager[] = L"请先安装Microsoft ActiveSync软件！";
const std::vector<std::wstring> kShippedCabinets = {L"Teka.cab", L"ARM\\Teka.cab"};
const std::wstring kShippedDescription = L"(the shipped Setup.ini)";

// A path of exactly length characters on drive C ending in tail; no folder
// name in it is longer than 200 characters.
std::wstring PathOfLength(size_t length, const std::wstring& tail) {
  std::wstring middle(length - 3 - tail.size(), L'e');
  if (middle.size() > 201) middle[200] = L'\\';
  return L"C:\\" + middle + tail;
}

std::wstring Folder(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

class SetupTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::wstring& manager : managers) {
      if (FileExists(manager)) WriteTextFile(manager + L".release", L"");
    }
    EXPECT_TRUE(WaitNoProcess(kManagerName));
    for (const std::wstring& manager : managers)
      for (const wchar_t* ext : {L".cmdline", L".release", L".finished"}) DeleteFileW((manager + ext).c_str());
    DeleteTree(HKEY_LOCAL_MACHINE, kManagerKey);
  }

  // Puts a recording program at path and registers it as the manager.
  void RegisterManager(const std::wstring& path) {
    PlaceManager(path);
    ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kManagerKey, L"", SzValue(path)));
  }
  void PlaceManager(const std::wstring& path) {
    managers.push_back(path);
    ASSERT_TRUE(MakeFolders(Folder(path)));
    ASSERT_TRUE(CopyTo(WinePath(TEKA_RECORDER_EXE), path));
  }

  // Setup at path with its description beside it (the same name, extension
  // ini): the shipped Setup.ini unless description gives the text, none when
  // it is empty; and beside Setup the cabinets named in cabinets (the
  // shipped description names Teka.cab and ARM\\Teka.cab). Cabinets from an
  // earlier placing are removed first.
  static void PlaceSetup(const std::wstring& path, const std::vector<std::wstring>& cabinets = kShippedCabinets,
                         const std::wstring& description = kShippedDescription) {
    ASSERT_TRUE(MakeFolders(Folder(path)));
    ASSERT_TRUE(CopyTo(WinePath(TEKA_SETUP_EXE), path));
    const std::wstring ini = path.substr(0, path.size() - 3) + L"ini";
    DeleteFileW(ini.c_str());
    for (const wchar_t* name : {L"Teka.cab", L"ARM\\Teka.cab", L"x86\\Teka.cab", L"ARM\\Teka.cab\\x"}) {
      DeleteFileW((Folder(path) + L"\\" + name).c_str());
    }
    RemoveDirectoryW((Folder(path) + L"\\ARM\\Teka.cab").c_str());
    if (description == kShippedDescription) {
      std::string shipped = TEKA_SETUP_EXE;
      shipped = shipped.substr(0, shipped.rfind('/')) + "/Setup.ini";
      ASSERT_TRUE(CopyTo(WinePath(shipped.c_str()), ini));
    } else if (!description.empty()) {
      ASSERT_TRUE(WriteTextFile(ini, L"\xFEFF" + description));  // UTF-16, as its mark says
    }
    for (const std::wstring& name : cabinets) {
      const std::wstring cab = Folder(path) + L"\\" + name;
      ASSERT_TRUE(MakeFolders(Folder(cab)));
      ASSERT_TRUE(WriteTextFile(cab, L"MSCF"));
    }
  }

  static void ExpectQuestion(const SeenBox& box) {
    EXPECT_EQ(kQuestion, box.text);
    EXPECT_EQ(L"询问条件", box.caption);
    EXPECT_EQ(nullptr, box.owner);
    EXPECT_EQ((std::set<int>{IDYES, IDNO}), box.buttons);
    EXPECT_TRUE(box.hasIcon);
  }

  // Setup asked, was answered Yes, showed the error box and ended with 1;
  // no manager was started.
  static void ExpectMissingManagerReported(const ProgramRun& run, const std::wstring& text = kMissingManager) {
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(1u, run.exitCode);
    ASSERT_EQ(2u, run.boxes.size());
    ExpectQuestion(run.boxes[0]);
    EXPECT_EQ(text, run.boxes[1].text);
    EXPECT_EQ(L"错误", run.boxes[1].caption);
    EXPECT_EQ(nullptr, run.boxes[1].owner);
    EXPECT_EQ(std::set<int>{IDOK}, run.boxes[1].buttons);
    EXPECT_TRUE(run.boxes[1].hasIcon);
    EXPECT_EQ(0, CountProcesses(kManagerName));
  }

  // Setup asked once and ended with 0, leaving the manager at managerPath
  // running with exactly one argument, the description path.
  static void ExpectManagerStarted(const ProgramRun& run, const std::wstring& managerPath,
                                   const std::wstring& description) {
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(0u, run.exitCode);
    ASSERT_EQ(1u, run.boxes.size());
    ExpectQuestion(run.boxes[0]);
    std::wstring commandLine;
    ASSERT_TRUE(WaitForFileText(managerPath + L".cmdline", &commandLine)) << "the manager was not started";
    std::vector<std::wstring> args = SplitCommandLine(commandLine);
    ASSERT_EQ(2u, args.size()) << commandLine.c_str();
    EXPECT_EQ(0, lstrcmpiW(managerPath.c_str(), args[0].c_str())) << args[0].c_str();
    EXPECT_EQ(description, args[1]);
    EXPECT_NE(std::wstring::npos, commandLine.find(L"\"" + description + L"\"")) << commandLine.c_str();
    // Setup ended while the manager still waited to be released.
    EXPECT_FALSE(FileExists(managerPath + L".finished"));
  }

  std::vector<std::wstring> managers;
};

TEST_F(SetupTest, YesStartsTheManagerWithTheDescriptionBesideSetup) {
  RegisterManager(kManager);
  PlaceSetup(L"C:\\Setup\\Setup.exe");
  ExpectManagerStarted(RunProgram(L"C:\\Setup\\Setup.exe", {IDYES}, nullptr), kManager, L"C:\\Setup\\Setup.ini");
}

TEST_F(SetupTest, RenamedSetupInAFolderWithSpacesPassesItsOwnDescription) {
  RegisterManager(kManager);
  const std::wstring setup = L"C:\\Teka Setup Files\\Install.exe";
  PlaceSetup(setup);
  ExpectManagerStarted(RunProgram(setup, {IDYES}, nullptr), kManager, L"C:\\Teka Setup Files\\Install.ini");
}

// Without its description, or without a cabinet the description names,
// Setup starts nothing: the manager would have nothing to install, or fail
// on the device side when the device is an ARM Pocket PC (ARM\\Teka.cab) or
// an x86 one (Teka.cab).
TEST_F(SetupTest, ADescriptionOrACabinetItNamesMissingBesideSetupIsReported) {
  RegisterManager(kManager);
  const std::wstring twoComponents =
      L"[CEAppManager]\r\nVersion = 1.0\r\nComponent = Teka, Extra\r\n\r\n[Teka]\r\nCabFiles = Teka.cab\r\n\r\n"
      L"[Extra]\r\nCabFiles = x86\\Teka.cab\r\n";
  const struct {
    const char* what;
    std::vector<std::wstring> cabinets;
    std::wstring description;
    const wchar_t* text;  // null: the manager starts
  } cases[] = {
      {"both cabinets", kShippedCabinets, kShippedDescription, nullptr},
      {"no Setup.ini", kShippedCabinets, L"", L"未找到Setup.ini"},
      {"no Teka.cab", {L"ARM\\Teka.cab"}, kShippedDescription, L"未找到Teka.cab"},
      {"no ARM\\Teka.cab", {L"Teka.cab"}, kShippedDescription, L"未找到ARM\\Teka.cab"},
      {"ARM\\Teka.cab a folder", {L"Teka.cab", L"ARM\\Teka.cab\\x"}, kShippedDescription, L"未找到ARM\\Teka.cab"},
      {"neither cabinet", {}, kShippedDescription, L"未找到Teka.cab"},
      {"nothing", {}, L"", L"未找到Setup.ini"},
      {"a description naming no cabinet", kShippedCabinets, L"[CEAppManager]\r\nComponent = Teka\r\n", L"未找到Teka.cab"},
      {"a description naming no component", kShippedCabinets, L"[CEAppManager]\r\nVersion = 1.0\r\n", L"未找到Teka.cab"},
      {"the second component's cabinet missing", {L"Teka.cab"}, twoComponents, L"未找到x86\\Teka.cab"},
      {"both components' cabinets", {L"Teka.cab", L"x86\\Teka.cab"}, twoComponents, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceSetup(L"C:\\Setup\\Setup.exe", c.cabinets, c.description);
    ProgramRun run = RunProgram(L"C:\\Setup\\Setup.exe", {IDYES}, nullptr);
    if (c.text == nullptr) {
      ExpectManagerStarted(run, kManager, L"C:\\Setup\\Setup.ini");
      WriteTextFile(kManager + L".release", L"");
      EXPECT_TRUE(WaitNoProcess(kManagerName));
      for (const wchar_t* ext : {L".cmdline", L".release", L".finished"}) DeleteFileW((kManager + ext).c_str());
    } else {
      ExpectMissingManagerReported(run, c.text);
      EXPECT_FALSE(FileExists(kManager + L".cmdline"));
    }
  }
}

// An App Paths value in double quotes names the program it quotes.
TEST_F(SetupTest, AQuotedManagerPathIsThePathItQuotes) {
  PlaceManager(kManager);
  PlaceSetup(L"C:\\Setup\\Setup.exe");
  for (const std::wstring& stored : {L"\"" + kManager + L"\"", L"\"" + kManager + L"\"  "}) {
    SCOPED_TRACE(stored.c_str());
    ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kManagerKey, L"", SzValue(stored)));
    ExpectManagerStarted(RunProgram(L"C:\\Setup\\Setup.exe", {IDYES}, nullptr), kManager, L"C:\\Setup\\Setup.ini");
    WriteTextFile(kManager + L".release", L"");
    EXPECT_TRUE(WaitNoProcess(kManagerName));
    for (const wchar_t* ext : {L".cmdline", L".release", L".finished"}) DeleteFileW((kManager + ext).c_str());
  }
  for (const std::wstring& stored : {L"\"" + kManager, L"\"" + kManager + L"\" x", std::wstring(L"\"\"")}) {
    SCOPED_TRACE(stored.c_str());
    ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kManagerKey, L"", SzValue(stored)));
    ExpectMissingManagerReported(RunProgram(L"C:\\Setup\\Setup.exe", {IDYES}, nullptr));
  }
}

TEST_F(SetupTest, NoEndsWithoutStartingAnything) {
  RegisterManager(kManager);
  PlaceSetup(L"C:\\Setup\\Setup.exe");
  ProgramRun run = RunProgram(L"C:\\Setup\\Setup.exe", {IDNO}, nullptr);
  EXPECT_TRUE(run.finished);
  EXPECT_EQ(0u, run.exitCode);
  ASSERT_EQ(1u, run.boxes.size());
  ExpectQuestion(run.boxes[0]);
  EXPECT_EQ(0, CountProcesses(kManagerName));
  EXPECT_FALSE(FileExists(kManager + L".cmdline"));
}

TEST_F(SetupTest, AManagerThatCannotBeFoundIsReported) {
  PlaceSetup(L"C:\\Setup\\Setup.exe");
  {
    SCOPED_TRACE("no App Paths key");
    ExpectMissingManagerReported(RunProgram(L"C:\\Setup\\Setup.exe", {IDYES}, nullptr));
  }
  PlaceManager(kManager);
  DWORD number = 7;
  struct Case {
    const char* what;
    RegValue value;
  } cases[] = {
      {"key without a default value", RegValue{}},
      {"empty path", SzValue(L"")},
      {"not a text", RegValue{REG_DWORD, std::vector<BYTE>(reinterpret_cast<BYTE*>(&number),
                                                          reinterpret_cast<BYTE*>(&number) + 4)}},
      // Setup sees whether the manager started.
      {"a file that is not there", SzValue(L"C:\\AppMgr\\Missing.exe")},
      {"only blanks", SzValue(L"   ")},
      {"a folder", SzValue(L"C:\\AppMgr")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteTree(HKEY_LOCAL_MACHINE, kManagerKey);
    if (c.value.type) {
      ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kManagerKey, L"", c.value));
    } else {
      ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kManagerKey, L"Path", SzValue(L"C:\\AppMgr")));
    }
    ExpectMissingManagerReported(RunProgram(L"C:\\Setup\\Setup.exe", {IDYES}, nullptr));
  }
}

// The manager's path is read into 260 bytes: 129 characters and the
// terminator fit; 130 characters or more count as a missing manager even
// when a program lies there.
TEST_F(SetupTest, AManagerPathOf130CharactersOrMoreCountsAsMissing) {
  PlaceSetup(L"C:\\Setup\\Setup.exe");
  for (size_t length : {129u, 130u, 200u}) {
    SCOPED_TRACE(length);
    std::wstring manager = PathOfLength(length, L"\\CEAppMgr.exe");
    RegisterManager(manager);
    ProgramRun run = RunProgram(L"C:\\Setup\\Setup.exe", {IDYES}, nullptr);
    if (length == 129) {
      ExpectManagerStarted(run, manager, L"C:\\Setup\\Setup.ini");
      WriteTextFile(manager + L".release", L"");
      EXPECT_TRUE(WaitNoProcess(kManagerName));
    } else {
      ExpectMissingManagerReported(run);
    }
  }
  // 130 characters stored without a terminator fill the 260 bytes exactly.
  std::wstring manager = PathOfLength(130, L"\\CEAppMgr.exe");
  RegValue unterminated = SzValue(manager);
  unterminated.data.resize(260);
  ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kManagerKey, L"", unterminated));
  ExpectMissingManagerReported(RunProgram(L"C:\\Setup\\Setup.exe", {IDYES}, nullptr));
}

// The quoted description path and its terminator must fit 260 units: a
// module path of 257 characters does, one of 258 does not, and one of 259
// reaches the module path's own limit.
TEST_F(SetupTest, AModulePathTooLongForTheQuotedDescriptionIsRefused) {
  RegisterManager(kManager);
  for (size_t length : {257u, 258u, 259u}) {
    SCOPED_TRACE(length);
    std::wstring setup = PathOfLength(length, L"\\Setup.exe");
    // Only Teka.cab, whose path beside the longest Setup still fits.
    PlaceSetup(setup, {L"Teka.cab"}, L"[CEAppManager]\r\nComponent = Teka\r\n[Teka]\r\nCabFiles = Teka.cab\r\n");
    ProgramRun run = RunProgram(setup, {IDYES}, nullptr);
    if (length == 257) {
      std::wstring description = setup.substr(0, setup.size() - 3) + L"ini";
      ExpectManagerStarted(run, kManager, description);
      WriteTextFile(kManager + L".release", L"");
      EXPECT_TRUE(WaitNoProcess(kManagerName));
      DeleteFileW((kManager + L".cmdline").c_str());
    } else {
      ExpectMissingManagerReported(run);
    }
  }
}

// ---- The texts on their own ----------------------------------------------------

TEST(DescriptionParameterTest, ReplacesTheExtensionAndQuotesThePath) {
  struct Case {
    std::wstring module;
    bool ok;
    std::wstring parameter;
  } cases[] = {
      {L"C:\\Setup\\Setup.exe", true, L"\"C:\\Setup\\Setup.ini\""},
      {L"C:\\Teka Setup\\Install.EXE", true, L"\"C:\\Teka Setup\\Install.ini\""},
      {L"exe", true, L"\"ini\""},
      {L"ex", false, L""},
      {L"", false, L""},
      {std::wstring(257, L'a'), true, L"\"" + std::wstring(254, L'a') + L"ini\""},
      {std::wstring(258, L'a'), false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module.size());
    wchar_t module[262];
    wmemset(module, L'#', 262);
    wmemcpy(module, c.module.c_str(), c.module.size() + 1);
    wchar_t parameter[262];
    wmemset(parameter, L'#', 262);
    EXPECT_EQ(c.ok, MakeDescriptionParameter(module, parameter, 260));
    EXPECT_EQ(c.parameter, std::wstring(parameter));
    EXPECT_EQ(L'#', parameter[260]);  // nothing written past the buffer
    if (!c.ok) {
      EXPECT_EQ(c.module, std::wstring(module));
    }
  }
}

TEST(ManagerPathTest, AcceptsOnlyNonEmptyTextThatEndsWithinTheBuffer) {
  struct Case {
    std::wstring stored;  // placed in a zero-filled buffer of 130 units
    DWORD type;
    bool usable;
  } cases[] = {
      {L"C:\\AppMgr\\CEAppMgr.exe", REG_SZ, true},
      {L"%ProgramFiles%\\CEAppMgr.exe", REG_EXPAND_SZ, true},
      {L"C:\\AppMgr\\CEAppMgr.exe", REG_BINARY, false},
      {L"", REG_SZ, false},
      {L"   ", REG_SZ, false},
      {L" \t ", REG_EXPAND_SZ, false},
      {L" C:\\AppMgr\\CEAppMgr.exe", REG_SZ, true},
      {std::wstring(129, L'p'), REG_SZ, true},
      // 260 bytes stored without a terminator: no room is left for one.
      {std::wstring(130, L'p'), REG_SZ, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.size());
    wchar_t buffer[130] = {};
    wmemcpy(buffer, c.stored.data(), c.stored.size());
    EXPECT_EQ(c.usable, IsUsableManagerPath(buffer, 130, c.type));
  }
}

TEST(ManagerPathTest, AQuotedPathLosesItsQuotes) {
  struct Case {
    std::wstring stored;
    bool ok;
    std::wstring path;
  } cases[] = {
      {L"C:\\A\\M.exe", true, L"C:\\A\\M.exe"},
      {L"\"C:\\A B\\M.exe\"", true, L"C:\\A B\\M.exe"},
      {L"\"C:\\A\\M.exe\" \t", true, L"C:\\A\\M.exe"},
      {L"\"\"", true, L""},
      {L"\"C:\\A\\M.exe", false, L""},
      {L"\"C:\\A\\M.exe\" /x", false, L""},
      {L"\"", false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.c_str());
    wchar_t buffer[130] = {};
    wmemcpy(buffer, c.stored.data(), c.stored.size());
    EXPECT_EQ(c.ok, UnquoteManagerPath(buffer, 130));
    EXPECT_EQ(c.path, std::wstring(buffer));
  }
  // A quote without its terminator within the buffer is not read past.
  wchar_t full[4] = {L'"', L'a', L'b', L'c'};
  EXPECT_FALSE(UnquoteManagerPath(full, 4));
}

TEST(ListItemTest, ItemsComeOneByOneWithoutTheirBlanks) {
  const struct {
    const wchar_t* list;
    std::vector<std::wstring> items;
  } cases[] = {
      {L"Teka.cab,ARM\\Teka.cab", {L"Teka.cab", L"ARM\\Teka.cab"}},
      {L"  Teka.cab ,\tARM\\Teka.cab\t", {L"Teka.cab", L"ARM\\Teka.cab"}},
      {L"a,,b, ,", {L"a", L"b"}},
      {L"My Cab.cab", {L"My Cab.cab"}},
      {L"", {}},
      {L" , ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.list, c.list + wcslen(c.list)));
    std::vector<std::wstring> got;
    size_t at = 0;
    wchar_t item[32];
    while (NextListItem(c.list, &at, item, 32)) got.push_back(item);
    EXPECT_EQ(c.items, got);
    EXPECT_EQ(L"", std::wstring(item));
  }
  // An item longer than the buffer is cut to it; the next one still comes.
  size_t at = 0;
  wchar_t item[4];
  ASSERT_TRUE(NextListItem(L"abcdef,g", &at, item, 4));
  EXPECT_EQ(L"abc", std::wstring(item));
  ASSERT_TRUE(NextListItem(L"abcdef,g", &at, item, 4));
  EXPECT_EQ(L"g", std::wstring(item));
  EXPECT_FALSE(NextListItem(L"abcdef,g", &at, item, 4));
}

TEST(ManagerPathTest, FileBesideModuleFitsOrIsRefused) {
  wchar_t out[16];
  EXPECT_TRUE(FileBesideModule(L"C:\\S\\Setup.exe", L"Teka.cab", out, 16));
  EXPECT_EQ(std::wstring(L"C:\\S\\Teka.cab"), out);
  EXPECT_TRUE(FileBesideModule(L"C:\\SSS\\x", L"Teka.cab", out, 16));  // 15 units and the terminator
  EXPECT_EQ(std::wstring(L"C:\\SSS\\Teka.cab"), out);
  EXPECT_FALSE(FileBesideModule(L"C:\\SSSS\\x", L"Teka.cab", out, 16));
  EXPECT_EQ(std::wstring(L""), out);
  EXPECT_FALSE(FileBesideModule(L"Setup.exe", L"Teka.cab", out, 16));
}

}  // namespace
