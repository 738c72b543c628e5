// TekaReg and TekaUnReg run as processes: their one message box read and
// dismissed, their exit codes, the settings-change broadcast that a window of
// this test receives, and the registry they leave.
#include <gtest/gtest.h>

#include "tests/install/install_support.h"

namespace {

// The path is relative to HKEY_CLASSES_ROOT, and tests append subkey names to it. The fixture
// deletes this key before and after a test, so a case that needs it present has to create it.
const std::wstring kClassKey = L"CLSID\\{4A7C2E91-3B58-4D06-9F1E-7C2B8D5A6E34}";
// E_FAIL is a negative HRESULT, while a process exit code is an unsigned DWORD. The cast keeps the
// same bits and lets the two compare equal.
const DWORD kFailed = static_cast<DWORD>(E_FAIL);

// SDDL for a protected access list, one that inherits nothing from the parent key, whose single
// entry gives everyone read access. Opening for reading works, opening for writing is refused.
const wchar_t kReadOnly[] = L"D:P(A;;KR;;;WD)";
// A protected list without entries grants nobody access, so even an open for reading is refused.
const wchar_t kNoAccess[] = L"D:P";

std::wstring RegTool() { return WinePath(TEKA_REG_EXE); }
std::wstring UnRegTool() { return WinePath(TEKA_UNREG_EXE); }

// The listener lives for a whole test and its count keeps growing over several runs. RunTool
// therefore turns counts into differences, and tests read those instead of the listener's total.
class ToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a window no broadcast could arrive, and the tests that expect 0 broadcasts would
    // pass for the wrong reason. A fatal failure here keeps the test body from running.
    ASSERT_NE(nullptr, listener.window());
    DeleteTree(HKEY_CLASSES_ROOT, kClassKey);
  }
  // Locals of the test body, such as the ScopedKeyAccess objects, are destroyed before this runs.
  void TearDown() override { DeleteTree(HKEY_CLASSES_ROOT, kClassKey); }

  // Runs a tool and checks what every run of it shows: one box with the
  // caption "Teka", no owner, only an OK button and no icon.
  ProgramRun RunTool(const std::wstring& tool, const wchar_t* expectedText) {
    int before = listener.count();
    ProgramRun run = RunProgram(tool, {IDOK}, &listener);
    // Makes the number count from the start of this run. In a second registration the listener
    // already stands at 1, so a box seen at a total of 2 becomes 1: one broadcast of this run came
    // before it.
    for (SeenBox& box : run.boxes) box.broadcastsBefore -= before;
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished) << "the tool did not end";
    // A non-fatal check, since the ASSERT macros cannot be used in a function that returns a
    // value. The size is tested again below so that boxes[0] is not read from an empty vector.
    EXPECT_EQ(1u, run.boxes.size());
    if (run.boxes.size() == 1) {
      const SeenBox& box = run.boxes[0];
      EXPECT_EQ(std::wstring(expectedText), box.text);
      EXPECT_EQ(L"Teka", box.caption);
      EXPECT_EQ(nullptr, box.owner);
      EXPECT_EQ(std::set<int>{IDOK}, box.buttons);
      EXPECT_FALSE(box.hasIcon);
    }
    // Overwritten by the next run, so a test has to check it before it calls RunTool again.
    broadcasts = listener.count() - before;
    return run;
  }

  BroadcastListener listener;
  int broadcasts = 0;  // of the last run
};

// The second round registers over a complete registration and must look just like the first. The
// tree is read after both rounds, so it also shows what the repeat left behind.
TEST_F(ToolsTest, RegisterTwiceThenRemove) {
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round);
    ProgramRun run = RunTool(RegTool(), L"注册输入法成功,\n可能需要重新启动");
    EXPECT_EQ(0u, run.exitCode);
    // One broadcast, sent before the message shows.
    EXPECT_EQ(1, broadcasts);
    // RunTool reports a wrong number of boxes without stopping the test, so this has to be fatal
    // before boxes[0] is read.
    ASSERT_EQ(1u, run.boxes.size());
    EXPECT_EQ(1, run.boxes[0].broadcastsBefore);
  }
  RegTree tree;
  ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &tree));
  RegTree expected;
  // The empty name stands for a key's default value.
  expected.values[L""] = SzValue(L"Teka");
  expected.subkeys[L"InProcServer32"].values[L""] = SzValue(L"TekaCE.dll");
  expected.subkeys[L"DefaultIcon"].values[L""] = SzValue(L"TekaCE.dll,0");
  expected.subkeys[L"IsSIPInputMethod"].values[L""] = SzValue(L"1");
  EXPECT_TRUE(tree == expected);
  // Four letters and the terminating zero, at 2 bytes each, make 10: the terminator is stored with
  // the string.
  EXPECT_EQ(10u, tree.values[L""].data.size());

  ProgramRun run = RunTool(UnRegTool(), L"反注册成功");
  EXPECT_EQ(0u, run.exitCode);
  EXPECT_EQ(1, broadcasts);
  ASSERT_EQ(1u, run.boxes.size());
  EXPECT_EQ(1, run.boxes[0].broadcastsBefore);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  EXPECT_EQ(0, listener.others());
}

TEST_F(ToolsTest, RemovingWithTheClassKeyAbsentFailsWithoutBroadcast) {
  ProgramRun run = RunTool(UnRegTool(), L"反注册失败");
  EXPECT_EQ(kFailed, run.exitCode);
  EXPECT_EQ(0, broadcasts);
}

TEST_F(ToolsTest, RegisteringWithoutWriteAccessToClsidFailsAtOpening) {
  // The restriction lies on the parent, CLSID, not on the class key. That brings out the message
  // for opening, which differs from the one for creating in the next test.
  ScopedKeyAccess readOnly(HKEY_CLASSES_ROOT, L"CLSID", kReadOnly);
  ASSERT_TRUE(readOnly.Ok());
  ProgramRun run = RunTool(RegTool(), L"打开注册表失败");
  EXPECT_EQ(kFailed, run.exitCode);
  EXPECT_EQ(0, broadcasts);
  // This can be checked while the restriction holds, because kReadOnly still lets keys be read.
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
}

TEST_F(ToolsTest, RegisteringOverAClassKeyThatCannotBeWrittenFailsAtCreating) {
  // The key has to be written before its access is cut down; afterwards this write would be
  // refused too.
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey, L"", SzValue(L"Other")));
  ScopedKeyAccess readOnly(HKEY_CLASSES_ROOT, kClassKey, kReadOnly);
  ASSERT_TRUE(readOnly.Ok());
  ProgramRun run = RunTool(RegTool(), L"创建注册表项失败");
  EXPECT_EQ(kFailed, run.exitCode);
  EXPECT_EQ(0, broadcasts);
}

TEST_F(ToolsTest, RemovingWhenClsidCannotBeOpenedReportsNoRegistration) {
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey, L"", SzValue(L"Teka")));
  {
    ScopedKeyAccess closed(HKEY_CLASSES_ROOT, L"CLSID", kNoAccess);
    ASSERT_TRUE(closed.Ok());
    // The text differs from the one for an absent class key, so the two causes of a failed removal
    // stay distinguishable.
    ProgramRun run = RunTool(UnRegTool(), L"未发现注册项");
    EXPECT_EQ(kFailed, run.exitCode);
    EXPECT_EQ(0, broadcasts);
  }
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
}

// Over a read-only InProcServer32 that names another server, the host would
// load that server: the registration has failed and says so.
TEST_F(ToolsTest, ASubkeyThatCannotBeWrittenFailsTheRegistration) {
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + L"\\InProcServer32", L"", SzValue(L"Other.dll")));
  {
    ScopedKeyAccess readOnly(HKEY_CLASSES_ROOT, kClassKey + L"\\InProcServer32", kReadOnly);
    ASSERT_TRUE(readOnly.Ok());
    ProgramRun run = RunTool(RegTool(), L"创建注册表项失败");
    EXPECT_EQ(kFailed, run.exitCode);
    EXPECT_EQ(0, broadcasts);
  }
  RegTree tree;
  ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &tree));
  // If the subkey were gone, operator[] would make an empty entry, which does not equal the
  // expected value, so the check fails in that case too.
  EXPECT_TRUE(tree.subkeys[L"InProcServer32"].values[L""] == SzValue(L"Other.dll"));
}

// TekaReg takes back what it wrote before it reports the failure: the
// subkeys it made and the class key's name are gone again.
TEST_F(ToolsTest, AFailedRegistrationLeavesTheRegistryAsItWas) {
  // DefaultIcon is the obstacle and InProcServer32 does not exist yet, so anything the tool
  // created before it met the obstacle would show up as a difference.
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + L"\\DefaultIcon", L"", SzValue(L"old.dll,3")));
  RegTree before;
  ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &before));
  ScopedKeyAccess readOnly(HKEY_CLASSES_ROOT, kClassKey + L"\\DefaultIcon", kReadOnly);
  ASSERT_TRUE(readOnly.Ok());
  ProgramRun run = RunTool(RegTool(), L"创建注册表项失败");
  EXPECT_EQ(kFailed, run.exitCode);
  EXPECT_EQ(0, broadcasts);
  RegTree after;
  ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &after));
  EXPECT_TRUE(after == before);
  // Follows from the equality above, but names the likeliest leftover when the comparison fails.
  EXPECT_EQ(0u, after.subkeys.count(L"InProcServer32"));
}

// Windows does not allow a permanent subkey below a volatile key, so the class key can be opened
// while creating its subkeys fails.
TEST_F(ToolsTest, RegisteringOverAVolatileClassKeyFails) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, kClassKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
  RegCloseKey(key);
  ProgramRun run = RunTool(RegTool(), L"创建注册表项失败");
  EXPECT_EQ(kFailed, run.exitCode);
  EXPECT_EQ(0, broadcasts);
}

TEST_F(ToolsTest, RemovingADeepRegistrationTakesItAll) {
  std::wstring deep = kClassKey;
  // Builds a chain from Level0 down to Level11, twelve keys below the class key.
  for (int i = 0; i < 12; ++i) deep += L"\\Level" + std::to_wstring(i);
  ASSERT_EQ(0u, RunTool(RegTool(), L"注册输入法成功,\n可能需要重新启动").exitCode);
  // Added after the registration, so the tool has to remove keys that it did not write itself.
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, deep, L"", SzValue(L"x")));
  ProgramRun run = RunTool(UnRegTool(), L"反注册成功");
  EXPECT_EQ(0u, run.exitCode);
  EXPECT_EQ(1, broadcasts);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
}

TEST_F(ToolsTest, ARemovalThatCannotFinishLeavesTheRegistrationWhole) {
  ASSERT_EQ(0u, RunTool(RegTool(), L"注册输入法成功,\n可能需要重新启动").exitCode);
  // Locked is not part of the registration. The tool's own subkeys remain deletable, so a removal
  // that deletes as it goes and then stops at Locked would be caught by the comparison below.
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + L"\\Locked\\Inner", L"v", SzValue(L"kept")));
  RegTree before;
  ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &before));
  {
    ScopedKeyAccess locked(HKEY_CLASSES_ROOT, kClassKey + L"\\Locked", kNoAccess);
    ASSERT_TRUE(locked.Ok());
    ProgramRun run = RunTool(UnRegTool(), L"反注册失败");
    EXPECT_EQ(kFailed, run.exitCode);
    EXPECT_EQ(0, broadcasts);
  }
  RegTree after;
  ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &after));
  EXPECT_TRUE(after == before);
}

// Another program of the device holds a key of the registration open (the
// device refuses to delete an open key): the removal fails and puts back
// what it had removed, so the registration stays whole; once the key is
// closed the removal goes through. An open key above the class key holds
// nothing back.
TEST_F(ToolsTest, AKeyHeldOpenByAnotherProgramStopsTheRemovalUntilItIsClosed) {
  // The held path is relative to HKEY_CLASSES_ROOT; stops tells whether the removal must be
  // refused while that key is open.
  const struct {
    const char* what;
    std::wstring held;
    bool stops;
  } cases[] = {
      {"the server key", kClassKey + L"\\InProcServer32", true},
      {"the class key", kClassKey, true},
      {"CLSID, above it", L"CLSID", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(0u, RunTool(RegTool(), L"注册输入法成功,\n可能需要重新启动").exitCode);
    RegTree before;
    ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &before));
    HANDLE open = CreateEventW(nullptr, TRUE, FALSE, L"TekaToolsHolder-open");
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, L"TekaToolsHolder-go");
    // CreateEventW opens an event that already exists under the name and keeps its state. A signal
    // left over would end the wait below before the key is open.
    ResetEvent(open);
    ResetEvent(go);
    const std::wstring holder = WinePath(TEKA_KEY_HOLDER_EXE);
    // The holder demands exactly three arguments and the program's name is not among them. They
    // are split at blanks, so a held path must not contain one.
    std::wstring line = L"HKCR\\" + c.held + L" TekaToolsHolder close";
    // CreateProcessW may write to the command line, so it gets a modifiable, zero-terminated copy.
    std::vector<wchar_t> arguments(line.begin(), line.end());
    arguments.push_back(0);
    STARTUPINFOW start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(holder.c_str(), arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                               &process));
    // The process is waited for as well: a holder that exits early ends the wait with index 1, and
    // the test fails at once instead of after 20 seconds.
    HANDLE both[2] = {open, process.hProcess};
    ASSERT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(2, both, FALSE, 20000)) << "the key was not held open";
    if (c.stops) {
      // The holder gives up waiting after 20 seconds, so this run has to be over before then.
      ProgramRun run = RunTool(UnRegTool(), L"反注册失败");
      EXPECT_EQ(kFailed, run.exitCode);
      EXPECT_EQ(0, broadcasts);
      RegTree after;
      ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &after));
      EXPECT_TRUE(after == before);
    } else {
      ProgramRun run = RunTool(UnRegTool(), L"反注册成功");
      EXPECT_EQ(0u, run.exitCode);
      EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
    }
    SetEvent(go);
    // The end of the process proves that the key is closed, which the second removal depends on.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 20000));
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(open);
    CloseHandle(go);
    // The same removal now succeeds, and it clears the registration for the next case. Where
    // nothing was stopped, the key is already gone.
    if (c.stops) {
      ProgramRun run = RunTool(UnRegTool(), L"反注册成功");
      EXPECT_EQ(0u, run.exitCode);
      EXPECT_EQ(1, broadcasts);
      EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
    }
  }
}

}  // namespace
