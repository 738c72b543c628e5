/*
 * Drives Windows programs and library calls from a test and answers the message boxes they show.
 * Boxes are found by polling the top-level windows, read into a SeenBox and closed with a posted
 * click; a set of windows already handled keeps one box from being recorded twice. RunProgram does
 * this for another process on the calling thread, while BoxWatcher does it on a second thread
 * because the watched thread is blocked inside its own box. Waits for programs and files run in
 * short steps that pump messages, so broadcasts still reach a BroadcastListener on that thread.
 * The registry helpers save, compare and restore state around a test.
 */
#include "tests/install/install_support.h"

#include <shellapi.h>
#include <tlhelp32.h>
#include <sddl.h>

#include <algorithm>

// Converts from UTF-8, then puts the drive in front and turns the slashes: "/build/a.exe" becomes
// "Z:\build\a.exe". The limit of 1023 units keeps the last element of the zeroed buffer as
// terminator.
std::wstring WinePath(const char* unixPath) {
  wchar_t wide[1024] = {};
  MultiByteToWideChar(CP_UTF8, 0, unixPath, -1, wide, 1023);
  std::wstring path = L"Z:";
  path += wide;
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

// ---- Message boxes -----------------------------------------------------------

namespace {

const int kBoxTextId = 0xFFFF;  // the message's static control
const DWORD kSendTimeoutMs = 2000;

// Text longer than 1023 characters is cut; a window without text gives an empty string.
std::wstring WindowText(HWND hwnd) {
  wchar_t text[1024] = {};
  GetWindowTextW(hwnd, text, 1024);
  return text;
}

bool IsClass(HWND hwnd, const wchar_t* name) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  return lstrcmpiW(cls, name) == 0;
}

// PeekMessageW also delivers pending sent messages to their window procedures, even when it finds
// no posted message to return. That is how a broadcast reaches ListenerProc.
void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Waits up to ms for input or a sent message, so that sent messages (the
// broadcast) are handled while the test waits.
void WaitPumping(DWORD ms) {
  // Returns early when input arrives, so ms is an upper limit and callers must keep their own
  // deadline.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
  PumpMessages();
}

struct BoxSearch {
  DWORD processId;  // 0: any process
  const std::set<HWND>* handled;
  HWND found;
};

// Returning TRUE continues the enumeration and FALSE ends it at the first match. Handled windows
// are skipped because a click is only posted, so an answered box can still be visible on the next
// pass.
BOOL CALLBACK FindBox(HWND hwnd, LPARAM param) {
  BoxSearch* search = reinterpret_cast<BoxSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if ((search->processId && pid != search->processId) || !IsWindowVisible(hwnd) || !IsClass(hwnd, L"#32770") ||
      search->handled->count(hwnd))
    return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

SeenBox ReadBox(HWND box) {
  SeenBox seen;
  seen.caption = WindowText(box);
  seen.owner = GetWindow(box, GW_OWNER);
  HWND message = GetDlgItem(box, kBoxTextId);
  if (message) seen.text = WindowText(message);
  // Passing the previous child makes FindWindowExW go on after it, so this walks the direct
  // children until it returns null.
  for (HWND child = FindWindowExW(box, nullptr, nullptr, nullptr); child;
       child = FindWindowExW(box, child, nullptr, nullptr)) {
    if (!IsWindowVisible(child)) continue;
    LONG style = GetWindowLongW(child, GWL_STYLE);
    if (IsClass(child, L"Button")) {
      seen.buttons.insert(GetDlgCtrlID(child));
    } else if (IsClass(child, L"Static") && (style & SS_TYPEMASK) == SS_ICON) {
      DWORD_PTR icon = 0;
      // The box belongs to another thread or process, so a plain SendMessage could block the test
      // for as long as that owner hangs. On a time-out icon stays 0 and the box counts as having
      // none.
      SendMessageTimeoutW(child, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &icon);
      seen.hasIcon = seen.hasIcon || icon != 0;
    }
  }
  return seen;
}

// Sends what a real button press would send to the dialog. Posting returns at once, before the box
// has closed, so callers must remember which boxes they have answered.
void ClickBoxButton(HWND box, int id) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

// ---- Broadcast listener --------------------------------------------------------

namespace {

struct BroadcastCounts {
  int matching = 0;
  int others = 0;
};

// The counters hang on the window's user data, which is still null while the window is being
// created; hence the null check. A message with wParam 242 and a non-null lParam goes to others,
// not to matching.
LRESULT CALLBACK ListenerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTINGCHANGE) {
    BroadcastCounts* counts = reinterpret_cast<BroadcastCounts*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (counts) (wParam == 242 && lParam == 0 ? counts->matching : counts->others)++;
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const wchar_t kListenerClass[] = L"TekaTestBroadcastListener";

}  // namespace

// The window has no parent because broadcasts go only to top-level windows, and it is never shown.
// Registering the class again for a later listener fails harmlessly, since the class already
// exists and CreateWindowExW can use it.
BroadcastListener::BroadcastListener() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ListenerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kListenerClass;
  RegisterClassW(&wc);
  hwnd = CreateWindowExW(0, kListenerClass, L"listener", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
  if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new BroadcastCounts));
}

// Must run on the thread that made the listener, since DestroyWindow works only for the window's
// own thread.
BroadcastListener::~BroadcastListener() {
  if (!hwnd) return;
  delete reinterpret_cast<BroadcastCounts*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  DestroyWindow(hwnd);
}

// -1 means that there is no window to count with, which a test can tell apart from 0 broadcasts.
int BroadcastListener::count() const {
  BroadcastCounts* counts = hwnd ? reinterpret_cast<BroadcastCounts*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
  return counts ? counts->matching : -1;
}

int BroadcastListener::others() const {
  BroadcastCounts* counts = hwnd ? reinterpret_cast<BroadcastCounts*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)) : nullptr;
  return counts ? counts->others : -1;
}

// ---- Programs ------------------------------------------------------------------

ProgramRun RunProgram(const std::wstring& exe, const std::vector<int>& answers, const BroadcastListener* listener,
                      DWORD timeoutMs) {
  ProgramRun run;
  // The quotes keep a path with spaces as one argument. The text sits in a named string because
  // CreateProcessW may write to the command line buffer.
  std::wstring commandLine = L"\"" + exe + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return run;
  run.started = true;
  CloseHandle(process.hThread);

  std::set<HWND> handled;
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  // Each pass handles messages first, then looks for a box, then for the end of the process, then
  // for the time-out. The order makes broadcasts that are already waiting count before the box
  // that follows them is recorded.
  for (;;) {
    PumpMessages();
    BoxSearch search = {process.dwProcessId, &handled, nullptr};
    EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
    if (search.found) {
      SeenBox seen = ReadBox(search.found);
      seen.broadcastsBefore = listener ? listener->count() : 0;
      size_t index = run.boxes.size();
      run.boxes.push_back(seen);
      handled.insert(search.found);
      // Answers go by box number: with answers {IDYES}, box 0 gets IDYES and box 1 gets IDOK. The
      // continue looks for a further box at once, without checking the deadline.
      ClickBoxButton(search.found, index < answers.size() ? answers[index] : IDOK);
      continue;
    }
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      run.finished = true;
      break;
    }
    if (GetTickCount64() > deadline) {
      // The killed program gets exit code 99 and finished stays false. Waiting afterwards lets the
      // process really end before its exit code is read.
      TerminateProcess(process.hProcess, 99);
      WaitForSingleObject(process.hProcess, 5000);
      break;
    }
    // Wakes when the process ends or a message arrives. A new box in the other process signals
    // neither, so the 20 ms limit sets how soon it is noticed.
    MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 20, QS_ALLINPUT);
  }
  PumpMessages();
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hProcess);
  return run;
}

// ---- Boxes of this process ----------------------------------------------------------

namespace {

struct ThreadBoxSearch {
  const std::set<HWND>* handled;
  HWND found;
};

// Needs no process check as FindBox does, because EnumThreadWindows already limits the search to
// one thread.
BOOL CALLBACK FindThreadBox(HWND hwnd, LPARAM param) {
  ThreadBoxSearch* search = reinterpret_cast<ThreadBoxSearch*>(param);
  if (!IsWindowVisible(hwnd) || !IsClass(hwnd, L"#32770") || search->handled->count(hwnd)) return TRUE;
  search->found = hwnd;
  return FALSE;
}

}  // namespace

// The lock and the event must exist before the thread starts, since Run uses both. The event is
// manual-reset, so it stays set once Stop has signalled it.
BoxWatcher::BoxWatcher(DWORD thread_id) : threadId(thread_id) {
  InitializeCriticalSection(&lock);
  stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

// Stop comes first because Run uses the event and the lock until it ends.
BoxWatcher::~BoxWatcher() {
  Stop();
  CloseHandle(stopEvent);
  DeleteCriticalSection(&lock);
}

// Can be called again, as the destructor does after an explicit Stop: the thread handle is null by
// then and only the list is copied.
std::vector<SeenBox> BoxWatcher::Stop() {
  if (thread) {
    SetEvent(stopEvent);
    WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    thread = nullptr;
  }
  EnterCriticalSection(&lock);
  std::vector<SeenBox> result = seen;
  LeaveCriticalSection(&lock);
  return result;
}

DWORD WINAPI BoxWatcher::Run(void* param) {
  BoxWatcher* self = static_cast<BoxWatcher*>(param);
  std::set<HWND> handled;
  // The wait on the stop event is also the polling interval: each 20 ms time-out allows one
  // search, which handles at most one box.
  while (WaitForSingleObject(self->stopEvent, 20) == WAIT_TIMEOUT) {
    ThreadBoxSearch search = {&handled, nullptr};
    EnumThreadWindows(self->threadId, FindThreadBox, reinterpret_cast<LPARAM>(&search));
    if (!search.found) continue;
    SeenBox box = ReadBox(search.found);
    handled.insert(search.found);
    EnterCriticalSection(&self->lock);
    self->seen.push_back(box);
    LeaveCriticalSection(&self->lock);
    ClickBoxButton(search.found, IDOK);
  }
  return 0;
}

// ---- Registry ----------------------------------------------------------------

bool ReadTree(HKEY root, const std::wstring& path, RegTree* tree) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  *tree = RegTree();
  bool ok = true;
  // Values are read first, then subkeys. The first error clears ok, which skips the remaining
  // loops and makes the result false, with the tree filled only in part.
  for (DWORD i = 0; ok; i++) {
    // Value names have at most 16383 characters, so this holds the longest one and its terminator.
    wchar_t name[16384];
    DWORD nameLen = 16384, type = 0, bytes = 0;
    LONG rc = RegEnumValueW(key, i, name, &nameLen, nullptr, &type, nullptr, &bytes);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) { ok = false; break; }
    RegValue value;
    value.type = type;
    value.data.resize(bytes);
    DWORD got = bytes;
    // The enumeration gave only the size, so the data is fetched here. A size that differs from
    // the first one means the value changed in between and counts as a failure.
    ok = RegQueryValueExW(key, name, nullptr, &type, value.data.empty() ? nullptr : value.data.data(), &got) ==
             ERROR_SUCCESS && got == bytes;
    tree->values[name] = value;
  }
  for (DWORD i = 0; ok; i++) {
    wchar_t name[256];
    DWORD nameLen = 256;
    LONG rc = RegEnumKeyExW(key, i, name, &nameLen, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // Recurses with the open key as root and the subkey's name as path, filling the map entry in
    // place. A subkey that cannot be read fails the whole tree.
    ok = rc == ERROR_SUCCESS && ReadTree(key, name, &tree->subkeys[name]);
  }
  RegCloseKey(key);
  return ok;
}

// Only "not found" means absent. A key that refuses access therefore still counts as existing.
bool KeyExists(HKEY root, const std::wstring& path) {
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExW(root, path.c_str(), 0, READ_CONTROL, &key);
  if (rc == ERROR_SUCCESS) RegCloseKey(key);
  return rc != ERROR_FILE_NOT_FOUND;
}

// For "ab" this stores 6 bytes: two units and the terminator, two bytes each.
RegValue SzValue(const std::wstring& text) {
  RegValue value;
  value.type = REG_SZ;
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  value.data.assign(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
  return value;
}

// Creates the key and missing parents when needed, or opens the existing key and leaves its other
// values alone.
bool WriteValue(HKEY root, const std::wstring& path, const std::wstring& name, const RegValue& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  LONG rc = RegSetValueExW(key, name.c_str(), 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

// Neither result is looked at, so a key that is already gone is no error.
void DeleteTree(HKEY root, const std::wstring& path) {
  RegDeleteTreeW(root, path.c_str());
  RegDeleteKeyW(root, path.c_str());
}

ScopedKeyAccess::ScopedKeyAccess(HKEY root, const std::wstring& path, const wchar_t* sddl) {
  // The handle stays open for the object's lifetime. Its rights were granted here, so the
  // destructor can restore the list even if the new one would refuse another open.
  if (RegOpenKeyExW(root, path.c_str(), 0, READ_CONTROL | WRITE_DAC, &key) != ERROR_SUCCESS) {
    key = nullptr;
    return;
  }
  DWORD bytes = 0;
  // With no buffer the call only reports the size needed for the current list.
  RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &bytes);
  original.resize(bytes);
  if (bytes == 0 || RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, original.data(), &bytes) != ERROR_SUCCESS)
    return;
  PSECURITY_DESCRIPTOR wanted = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &wanted, nullptr)) return;
  ok = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, wanted) == ERROR_SUCCESS;
  LocalFree(wanted);
}

ScopedKeyAccess::~ScopedKeyAccess() {
  if (!key) return;
  // Restores only after a successful change; otherwise original may be empty and the key still has
  // its own list.
  if (ok) RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, original.data());
  RegCloseKey(key);
}

// ---- Files -------------------------------------------------------------------

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The search starts at index 3, behind "C:\". For "C:\Program Files\Teka" it creates "C:\Program
// Files", then finds no further backslash and creates the whole path. Folders that exist already
// are accepted.
bool MakeFolders(const std::wstring& path) {
  for (size_t at = path.find(L'\\', 3); ; at = path.find(L'\\', at + 1)) {
    std::wstring part = path.substr(0, at);
    if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    if (at == std::wstring::npos) return true;
  }
}

// FALSE lets the copy replace an existing file.
bool CopyTo(const std::wstring& from, const std::wstring& to) { return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0; }

// Writes the bare UTF-16 units without byte order mark or terminator, replacing old content. Empty
// text leaves an empty file, which is enough for a marker that only has to exist.
bool WriteTextFile(const std::wstring& path, const std::wstring& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  BOOL ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &put, nullptr);
  CloseHandle(file);
  return ok != 0;
}

bool WaitForFileText(const std::wstring& path, std::wstring* text, DWORD timeoutMs) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  // The writer renames a finished file into place; until the rename has let go
  // of it the file can exist yet refuse to open, so an open is tried again
  // until the deadline rather than read as "never written".
  HANDLE file = INVALID_HANDLE_VALUE;
  for (;;) {
    if (FileExists(path)) {
      file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
      if (file != INVALID_HANDLE_VALUE) break;
    }
    // Checked after the attempt to open, so the file is tried at least once even with a time-out
    // of 0.
    if (GetTickCount64() > deadline) return false;
    WaitPumping(20);
  }
  DWORD size = GetFileSize(file, nullptr);
  std::wstring content(size / sizeof(wchar_t), L'\0');
  DWORD got = 0;
  // An empty file is a success with empty text and needs no read.
  BOOL ok = content.empty() || ReadFile(file, &content[0], size, &got, nullptr);
  CloseHandle(file);
  *text = content;
  return ok != 0;
}

std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine) {
  std::vector<std::wstring> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(commandLine.c_str(), &count);
  if (!argv) return args;
  for (int i = 0; i < count; i++) args.push_back(argv[i]);
  // The arguments and their pointer array are one block, so a single LocalFree releases them after
  // the copies are made.
  LocalFree(argv);
  return args;
}

// Compares the file name alone, without folder or case, so programs of that name from different
// folders are counted together. -1 means that no snapshot could be taken.
int CountProcesses(const wchar_t* exeName) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    if (lstrcmpiW(entry.szExeFile, exeName) == 0) count++;
  CloseHandle(snapshot);
  return count;
}

bool WaitNoProcess(const wchar_t* exeName, DWORD timeoutMs) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  // A failed count of -1 is not 0 either, so it leads to another try and is not taken as "no
  // process".
  while (CountProcesses(exeName) != 0) {
    if (GetTickCount64() > deadline) return false;
    WaitPumping(20);
  }
  return true;
}
