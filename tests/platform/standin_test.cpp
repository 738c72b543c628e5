// The stand-in coredll.dll behaves as the device's core library where the
// desktop differs: what a caller of each function sees.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/core_api.h"

namespace {

// GetModuleHandleW does not load anything: it finds the module only if the program's own imports
// have brought it in, and gives null otherwise.
HMODULE Core() { return GetModuleHandleW(L"coredll.dll"); }

// F is the full pointer type, calling convention included, and nothing checks it against the real
// function. A missing export comes back as null, so callers test the result before the call.
template <typename F>
F Export(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(Core(), name)));
}

// Reads at most 64 bytes and widens them one by one, which is right for ASCII only. An absent file
// gives "(none)", so a test can compare presence and content in one step.
std::wstring ReadText(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return L"(none)";
  char bytes[64];
  DWORD got = 0;
  ReadFile(file, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(file);
  return std::wstring(bytes, bytes + got);
}

// Replaces any earlier content and writes no terminating zero, so ReadText gives back exactly the
// same characters.
bool WriteText(const wchar_t* path, const char* text) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const BOOL ok = WriteFile(file, text, static_cast<DWORD>(strlen(text)), &put, nullptr);
  CloseHandle(file);
  return ok != FALSE;
}

TEST(StandInTest, TheDeviceNamesAreExportedPlainAndWithoutTheDesktopsW) {
  ASSERT_NE(Core(), nullptr) << "the program's import of coredll.dll did not load it";
  // GetProcAddress matches names exactly. The list mixes names that end in W on the device too,
  // such as RegDeleteKeyW, with names that the device has without it.
  for (const char* name : {"DeleteAndRenameFile", "EventModify", "SHGetSpecialFolderPath", "ShellExecuteEx",
                           "RegDeleteKeyW", "GetCaretPos", "CreateProcessW", "ImageList_Create", "wcslen"})
    EXPECT_NE(GetProcAddress(Core(), name), nullptr) << name;
  // The @8 form is the stdcall decoration for two parameters of 4 bytes each; the export must not
  // carry it.
  for (const char* name : {"SHGetSpecialFolderPathW", "ShellExecuteExW", "DeleteAndRenameFile@8"})
    EXPECT_EQ(GetProcAddress(Core(), name), nullptr) << name;
}

// The steps build on each other: the source left by the first failure is the one that the last
// call moves. The destination is the first parameter.
TEST(StandInTest, DeleteAndRenameFileReplacesAnExistingFileOnly) {
  const wchar_t dest[] = L"\\Windows\\standin_dest.txt";
  const wchar_t source[] = L"\\Windows\\standin_source.txt";
  DeleteFileW(dest);
  ASSERT_TRUE(WriteText(source, "new"));
  // No destination: nothing changes.
  SetLastError(0);
  // The error is set to 0 beforehand, so the code checked next must come from this call.
  EXPECT_FALSE(DeleteAndRenameFile(dest, source));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(ReadText(dest), L"(none)");
  EXPECT_EQ(ReadText(source), L"new");
  // No source: the destination stays.
  ASSERT_TRUE(WriteText(dest, "old"));
  EXPECT_FALSE(DeleteAndRenameFile(dest, L"\\Windows\\standin_absent.txt"));
  EXPECT_EQ(ReadText(dest), L"old");
  // Both there: the source takes the destination's name.
  EXPECT_TRUE(DeleteAndRenameFile(dest, source));
  EXPECT_EQ(ReadText(dest), L"new");
  EXPECT_EQ(ReadText(source), L"(none)");
  DeleteFileW(dest);
}

TEST(StandInTest, EventModifySetsResetsAndPulses) {
  auto modify = Export<BOOL(WINAPI*)(HANDLE, DWORD)>("EventModify");
  ASSERT_NE(modify, nullptr);
  // A manual-reset event, because a successful wait does not clear it. With an auto-reset event
  // the wait after kEventSet would do so itself, and the reset step would prove nothing.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(modify(event, kEventSet));
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(modify(event, kEventReset));
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(modify(event, kEventPulse));  // nobody waits: it ends reset
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetLastError(0);
  // A value that is none of the three actions must be refused with an error.
  EXPECT_FALSE(modify(event, 4));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(event);
}

// The desktop's RegDeleteKeyW refuses a key that has subkeys. Here one call on the top key has to
// take Sub and Leaf with it.
TEST(StandInTest, RegDeleteKeyDeletesTheKeyWithEverythingBelowIt) {
  HKEY leaf = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub\\Leaf", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &leaf, nullptr),
            ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExW(leaf, L"Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  // Closed before the deletion, since an open key below the deleted one would make the call fail.
  RegCloseKey(leaf);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TekaStandIn", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  // A second deletion reports the missing key instead of succeeding quietly.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn"), ERROR_FILE_NOT_FOUND);
}

TEST(StandInTest, RegistryKeysOpenedWithoutAccessRightsCanBeWrittenAndRead) {
  // Clears what an earlier run may have left. The result is ignored because the key is normally
  // absent.
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn");
  HKEY created = nullptr;
  // The access argument is 0. On the desktop such a handle carries no right to set or query
  // values, so the write and the read below depend on the device's behaviour.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\TekaStandIn", 0, nullptr, 0, 0, nullptr, &created, nullptr),
            ERROR_SUCCESS);
  const DWORD seven = 7;
  EXPECT_EQ(RegSetValueExW(created, L"Made", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), sizeof seven),
            ERROR_SUCCESS);
  RegCloseKey(created);
  HKEY opened = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TekaStandIn", 0, 0, &opened), ERROR_SUCCESS);
  const DWORD eight = 8;
  EXPECT_EQ(RegSetValueExW(opened, L"Opened", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&eight), sizeof eight),
            ERROR_SUCCESS);
  DWORD value = 0;
  // Holds the buffer's size going in and the value's size coming out.
  DWORD size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(opened, L"Made", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(value, 7u);
  RegCloseKey(opened);
  HKEY absent = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Absent", 0, 0, &absent), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn"), ERROR_SUCCESS);
}

// Software\TekaStandIn with Sub (a value, and Leaf below it), SubMore and
// Other below it.
void MakeDeletionTree() {
  // Starts from nothing, so that a tree damaged by an earlier case cannot pass for a whole one.
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn");
  // RegCreateKeyExW creates the missing keys along a path, so Sub and the top key come into being
  // with Leaf.
  for (const wchar_t* path : {L"Software\\TekaStandIn\\Sub\\Leaf", L"Software\\TekaStandIn\\SubMore",
                              L"Software\\TekaStandIn\\Other"}) {
    HKEY made = nullptr;
    // A fatal failure leaves only this helper; the calling test goes on and fails at its own
    // checks.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_SUCCESS);
    // No handle may stay open here: it would hold the tree and make every refusal in the tests
    // meaningless.
    RegCloseKey(made);
  }
  HKEY sub = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub", 0, KEY_ALL_ACCESS, &sub), ERROR_SUCCESS);
  const DWORD one = 1;
  RegSetValueExW(sub, L"Value", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
  RegCloseKey(sub);
}

// Any failure to open counts as absent, not just a missing key. The handle is closed before
// returning so that the check itself does not block a later deletion.
bool KeyThere(const wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The whole of Sub as it was made: its value and Leaf.
bool SubWhole() {
  // Looks for what MakeDeletionTree put there: Value equal to 1, and the Leaf key. A deletion that
  // was refused only after it had removed a part would fail one of the two.
  HKEY sub = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub", 0, KEY_READ, &sub) != ERROR_SUCCESS) return false;
  DWORD value = 0, size = sizeof value;
  const bool valued =
      RegQueryValueExW(sub, L"Value", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
      value == 1;
  RegCloseKey(sub);
  return valued && KeyThere(L"Software\\TekaStandIn\\Sub\\Leaf");
}

// The device refuses to delete a key that is open, or that has an open key
// below it (its deletion would take that one too); nothing of it goes. Keys
// above it, beside it, or whose names only begin with its name do not hold
// it. Once the key is closed, it can go.
TEST(StandInTest, RegDeleteKeyRefusesAKeyThatIsOpenOrHasAnOpenKeyBelowIt) {
  // The open column names the key held during the deletion of Sub. Both ways to get a handle are
  // covered, because each has to count as an open. SubMore guards against a plain prefix
  // comparison: its path begins with the text of Sub's path but is not below it.
  const struct {
    const char* what;
    const wchar_t* open;
    bool create;  // opened by RegCreateKeyExW
    bool refused;
  } cases[] = {
      {"the key itself", L"Software\\TekaStandIn\\Sub", false, true},
      {"the key itself, created", L"Software\\TekaStandIn\\Sub", true, true},
      {"the key by another spelling", L"SOFTWARE\\tekastandin\\SUB", false, true},
      {"a key below it", L"Software\\TekaStandIn\\Sub\\Leaf", false, true},
      {"a key below it, created", L"Software\\TekaStandIn\\Sub\\Leaf", true, true},
      {"the key above it", L"Software\\TekaStandIn", false, false},
      {"a key beside it", L"Software\\TekaStandIn\\Other", false, false},
      {"a key whose name begins with its name", L"Software\\TekaStandIn\\SubMore", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeDeletionTree();
    HKEY open = nullptr;
    if (c.create) {
      // The key exists already, so this call only opens it.
      ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, c.open, 0, nullptr, 0, KEY_READ, nullptr, &open, nullptr),
                ERROR_SUCCESS);
    } else {
      ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, c.open, 0, KEY_READ, &open), ERROR_SUCCESS);
    }
    const LONG deleted = RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub");
    if (c.refused) {
      EXPECT_EQ(deleted, ERROR_ACCESS_DENIED);
      EXPECT_TRUE(SubWhole());
    } else {
      EXPECT_EQ(deleted, ERROR_SUCCESS);
      EXPECT_FALSE(KeyThere(L"Software\\TekaStandIn\\Sub"));
      // The neighbour with the longer name must survive the deletion as well.
      EXPECT_TRUE(KeyThere(L"Software\\TekaStandIn\\SubMore"));
    }
    EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
    if (c.refused) {
      // The same call that was refused must succeed now, which shows that closing the handle
      // really released the key.
      EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub"), ERROR_SUCCESS) << "after the close";
      EXPECT_FALSE(KeyThere(L"Software\\TekaStandIn\\Sub"));
    }
  }
  // Open twice, closed once: still open.
  MakeDeletionTree();
  // Opens are counted per handle: after one close the second handle still holds the key, and only
  // its own close lets the deletion through.
  HKEY first = nullptr, second = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub", 0, KEY_READ, &first), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub", 0, KEY_READ, &second), ERROR_SUCCESS);
  RegCloseKey(first);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub"), ERROR_ACCESS_DENIED);
  RegCloseKey(second);
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub"), ERROR_SUCCESS);
  // Deleted through an open parent's handle: the parent holds nothing below it.
  MakeDeletionTree();
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\TekaStandIn", 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
  // The path is relative to the open parent. Deleting through that handle must work like deleting
  // through the root, and must not count the parent as an obstacle.
  EXPECT_EQ(RegDeleteKeyW(parent, L"Sub"), ERROR_SUCCESS);
  RegCloseKey(parent);
  // Possible only because the parent was closed on the line before.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn"), ERROR_SUCCESS);
}

// Starts registry_key_holder (beside this test) on HKEY_CURRENT_USER\key and
// waits until it has the key open. False when it does not get there.
bool StartHolder(const wchar_t* key, const wchar_t* events, const wchar_t* ending, PROCESS_INFORMATION* process) {
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring holder(own);
  // Keeps the folder with its last separator: C:\t\test.exe becomes C:\t\registry_key_holder.exe.
  holder = holder.substr(0, holder.find_last_of(L"\\/") + 1) + L"registry_key_holder.exe";
  std::wstring name = std::wstring(events) + L"-open";
  // Created before the process starts; the holder then opens the same event by its name and
  // signals it once it has the key.
  HANDLE open = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  std::wstring line = std::wstring(key) + L" " + events + L" " + ending;
  std::vector<wchar_t> arguments(line.begin(), line.end());
  arguments.push_back(0);
  const bool started =
      CreateProcessW(holder.c_str(), arguments.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, process);
  HANDLE both[2] = {open, process->hProcess};
  // No wait takes place if the start failed, since there is no process handle then. Otherwise
  // index 0 means that the key is open, while index 1 means that the holder ended without
  // signalling.
  const bool opened = started && WaitForMultipleObjects(2, both, FALSE, 20000) == WAIT_OBJECT_0;
  CloseHandle(open);
  return opened;
}

void LetHolderGo(const wchar_t* events, PROCESS_INFORMATION* process) {
  std::wstring name = std::wstring(events) + L"-go";
  // The holder creates both of its events before it signals that the key is open, so this call
  // opens the existing one.
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  SetEvent(go);
  // Waiting for the end matters for both endings: with "keep" it is the end of the process that
  // closes the key. Once the holder's handles and the one closed below are gone, the event
  // disappears with its signal, and the same name can serve the next round.
  EXPECT_EQ(WaitForSingleObject(process->hProcess, 20000), WAIT_OBJECT_0);
  CloseHandle(go);
  CloseHandle(process->hThread);
  CloseHandle(process->hProcess);
}

// Open in another program counts as open: the deletion waits for its close,
// or for its end (the device closes what an ended program left open).
TEST(StandInTest, AKeyOpenInAnotherProcessCannotBeDeletedUntilItIsClosedOrTheProcessEnds) {
  for (const wchar_t* ending : {L"close", L"keep"}) {
    SCOPED_TRACE(testing::Message() << (ending[0] == L'c' ? "closed" : "left open at the end"));
    MakeDeletionTree();
    PROCESS_INFORMATION holder = {};
    // Leaf is held while Sub is deleted, so the check across processes has to look below the key
    // too.
    ASSERT_TRUE(StartHolder(L"Software\\TekaStandIn\\Sub\\Leaf", L"TekaStandInHolder", ending, &holder));
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub"), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(SubWhole());
    LetHolderGo(L"TekaStandInHolder", &holder);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn\\Sub"), ERROR_SUCCESS);
    EXPECT_FALSE(KeyThere(L"Software\\TekaStandIn\\Sub"));
  }
  // Removes what the deletion of Sub left in the last round: the top key with SubMore and Other.
  EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\TekaStandIn"), ERROR_SUCCESS);
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(StandInTest, GetCaretPosFailsForAThreadWithoutACaret) {
  POINT where = {-1, -1};
  SetLastError(0);
  // This thread has no caret yet, and the device reports that as a failure with an error code, not
  // as a position.
  EXPECT_FALSE(GetCaretPos(&where));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  WNDCLASSW cls = {};
  cls.lpfnWndProc = PlainProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = L"TekaStandInCaret";
  RegisterClassW(&cls);
  HWND window = CreateWindowExW(0, cls.lpszClassName, L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, cls.hInstance,
                                nullptr);
  ASSERT_NE(window, nullptr);
  // The caret needs a window of this thread. Its position is set and read in the same client
  // coordinates, so 7 and 9 come back unchanged.
  ASSERT_TRUE(CreateCaret(window, nullptr, 1, 10));
  SetCaretPos(7, 9);
  EXPECT_TRUE(GetCaretPos(&where));
  EXPECT_EQ(where.x, 7);
  EXPECT_EQ(where.y, 9);
  DestroyCaret();
  EXPECT_FALSE(GetCaretPos(&where)) << "the caret is gone again";
  DestroyWindow(window);
}

// The device lists the window procedure, the identifier, the two styles, the
// user value and the window's extra bytes; every other index fails, the
// module (GWL_HINSTANCE) and the parent (GWL_HWNDPARENT) among them.
TEST(StandInTest, WindowLongsTakeOnlyTheIndexesTheDeviceLists) {
  WNDCLASSW cls = {};
  cls.lpfnWndProc = PlainProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = L"TekaStandInLongs";
  // Eight extra bytes hold two LONG values, at the byte offsets 0 and 4; both offsets appear among
  // the listed indexes.
  cls.cbWndExtra = 8;
  RegisterClassW(&cls);
  HWND window = CreateWindowExW(0, cls.lpszClassName, L"", WS_POPUP, 0, 0, 50, 50, nullptr,
                                reinterpret_cast<HMENU>(0), cls.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  const struct {
    int index;
    bool listed;
  } kCases[] = {{GWL_WNDPROC, true}, {GWL_ID, true},       {GWL_STYLE, true},        {GWL_EXSTYLE, true},
                {GWL_USERDATA, true}, {0, true},           {4, true},                {GWL_HINSTANCE, false},
                {GWL_HWNDPARENT, false}, {-2, false},      {-30, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    // A listed index can rightly hold 0, as the identifier and the user value do here, so the
    // return value cannot tell success from failure. The last error can, provided it is cleared
    // first.
    SetLastError(0);
    const LONG got = GetWindowLongW(window, c.index);
    if (c.listed) {
      EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    } else {
      EXPECT_EQ(got, 0);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
      SetLastError(0);
      // The result is the previous value, and 0 on failure, so the error code is what shows the
      // refusal.
      EXPECT_EQ(SetWindowLongW(window, c.index, 1), 0);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    }
  }
  // The cast relies on a 32-bit build, where a function's address fits into a LONG.
  EXPECT_EQ(GetWindowLongW(window, GWL_WNDPROC), reinterpret_cast<LONG>(PlainProc));
  SetWindowLongW(window, GWL_USERDATA, 42);
  EXPECT_EQ(GetWindowLongW(window, GWL_USERDATA), 42);
  SetWindowLongW(window, 4, 7);
  EXPECT_EQ(GetWindowLongW(window, 4), 7);
  DestroyWindow(window);
}

TEST(StandInTest, CreateProcessNeedsTheProgramAndPassesTheCommandLineAsArguments) {
  wchar_t line[] = L"ignored";
  PROCESS_INFORMATION process = {};
  SetLastError(0);
  // The desktop would take the program from the command line when the first argument is null; the
  // device needs it named.
  EXPECT_FALSE(CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  // The device form: no start record, no current folder. A program of the
  // tests writes the command line it received.
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring probe(own);
  probe = probe.substr(0, probe.find_last_of(L"\\/") + 1) + L"command_line_probe.exe";
  DeleteFileW(L"\\Windows\\command_line.txt");
  // The line holds no program name in front. The probe writes down exactly what it received, so a
  // program path added on the way would show in the comparison.
  wchar_t arguments[] = L"\\Windows\\duloce.htm";
  ASSERT_TRUE(CreateProcessW(probe.c_str(), arguments, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process))
      << GetLastError();
  // The file is complete only after the probe has ended, so it must not be read earlier.
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(ReadText(L"\\Windows\\command_line.txt"), L"\\Windows\\duloce.htm");
  DeleteFileW(L"\\Windows\\command_line.txt");
}

TEST(StandInTest, TheShellNamesWithoutWAreTheDesktopsWideFunctions) {
  auto folder = Export<BOOL(WINAPI*)(HWND, LPWSTR, int, BOOL)>("SHGetSpecialFolderPath");
  ASSERT_NE(folder, nullptr);
  wchar_t path[MAX_PATH] = {};
  EXPECT_TRUE(folder(nullptr, path, CSIDL_PROGRAM_FILES, FALSE));
  // The desktop's own function, asked directly (this program's import of the
  // W name goes to the stand-in too).
  auto desktop = reinterpret_cast<BOOL(WINAPI*)(HWND, LPWSTR, int, BOOL)>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"shell32.dll"), "SHGetSpecialFolderPathW")));
  ASSERT_NE(desktop, nullptr);
  wchar_t expected[MAX_PATH] = {};
  ASSERT_TRUE(desktop(nullptr, expected, CSIDL_PROGRAM_FILES, FALSE));
  EXPECT_EQ(std::wstring(path), std::wstring(expected));
  // Two calls that both left their buffers empty would also compare equal; this rules that out.
  EXPECT_NE(std::wstring(path), L"");
}

}  // namespace

namespace {

// The WM_HOTKEY messages of a window as (identifier, modifiers, key), read
// while the thread handles its messages for a while.
std::vector<std::string> HotkeyMessages(HWND window) {
  std::vector<std::string> seen;
  // Forty rounds of 5 ms give at least 200 ms. The loop does not stop at the first hotkey, so
  // extra messages are noticed and an empty result means something.
  for (int round = 0; round < 40; ++round) {
    MSG msg;
    // Takes the messages of every window of the thread; the test on hwnd below drops hotkeys meant
    // for another window.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_HOTKEY && msg.hwnd == window) {
        char line[48];
        // The low word of lParam holds the modifiers and the high word the key. For identifier
        // C109 with lParam 0x00101000 the line is "C109 1000 10".
        snprintf(line, sizeof line, "%X %X %X", unsigned(msg.wParam), unsigned(LOWORD(msg.lParam)),
                 unsigned(HIWORD(msg.lParam)));
        seen.push_back(line);
      }
      DispatchMessageW(&msg);
    }
    Sleep(5);
  }
  return seen;
}

// The second member of a pair is true for a release. The keys go out in a single SendInput call,
// so no other input can get in between them.
void Type(std::initializer_list<std::pair<WORD, bool>> keys) {
  std::vector<INPUT> inputs;
  for (const auto& k : keys) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = k.first;
    in.ki.dwFlags = k.second ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace

// The device's MOD_KEYUP: a hotkey of Shift alone reports its press and its
// release, the release with MOD_KEYUP; a shifted key's own hotkey comes in
// between; the key is held against other windows until it is given up.
TEST(StandInTest, AKeyUpHotkeyReportsThePressAndTheReleaseOfShift) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(RegisterHotKey(window, 0xC109, kModKeyUp, VK_SHIFT));
  // The modifiers differ from those of the first registration, yet it must fail: the key as a
  // whole is taken.
  EXPECT_FALSE(RegisterHotKey(other, 1, 0, VK_SHIFT)) << "held against another window";
  ASSERT_TRUE(RegisterHotKey(window, 0xC050, MOD_SHIFT, VK_OEM_2));

  Type({{VK_SHIFT, false}, {VK_SHIFT, true}});
  EXPECT_EQ(HotkeyMessages(window), (std::vector<std::string>{"C109 0 10", "C109 1000 10"}));
  // The right Shift is reported as plain Shift, 10. The middle line reads identifier C050,
  // modifier 4 for MOD_SHIFT and key BF for VK_OEM_2, and it must arrive before the release.
  Type({{VK_RSHIFT, false}, {VK_OEM_2, false}, {VK_OEM_2, true}, {VK_RSHIFT, true}});
  EXPECT_EQ(HotkeyMessages(window), (std::vector<std::string>{"C109 0 10", "C050 4 BF", "C109 1000 10"}));

  EXPECT_TRUE(UnregisterHotKey(window, 0xC109));
  // The hotkey C050 is still registered here, but Shift alone must not set it off.
  Type({{VK_SHIFT, false}, {VK_SHIFT, true}});
  EXPECT_TRUE(HotkeyMessages(window).empty()) << "given up, Shift reports nothing";
  EXPECT_TRUE(RegisterHotKey(other, 1, 0, VK_SHIFT)) << "and another window may take it";
  UnregisterHotKey(other, 1);
  UnregisterHotKey(window, 0xC050);
  DestroyWindow(other);
  DestroyWindow(window);
}
