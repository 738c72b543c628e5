// What the installation tests share: running a tool as a process and
// answering its message boxes, watching message boxes of this process,
// recording the settings-change broadcast, reading registry trees, and files.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

// The build's own paths (Unix paths) come in as compile definitions; Wine
// sees the root folder as drive Z.
std::wstring WinePath(const char* unixPath);

// ---- Message boxes -----------------------------------------------------------

// One message box as the user saw it.
struct SeenBox {
  std::wstring text;     // the message
  std::wstring caption;
  HWND owner = nullptr;
  std::set<int> buttons;  // the visible buttons (IDOK, IDYES, IDNO ...)
  bool hasIcon = false;
  int broadcastsBefore = 0;  // settings-change broadcasts received before it showed
};

// Reads a shown message box (class "#32770").
SeenBox ReadBox(HWND box);
// Clicks the button id of a box.
void ClickBoxButton(HWND box, int id);

// Counts the WM_SETTINGCHANGE broadcasts with wParam 242 and lParam 0 that
// reach a top-level window of the test; other settings changes are counted
// apart. Messages are handled whenever the test pumps (RunProgram does).
class BroadcastListener {
 public:
  BroadcastListener();
  ~BroadcastListener();
  HWND window() const { return hwnd; }
  int count() const;
  int others() const;

 private:
  HWND hwnd;
};

// The outcome of a program run by RunProgram.
struct ProgramRun {
  bool started = false;
  bool finished = false;  // false: it was killed after the time-out
  DWORD exitCode = 0;
  std::vector<SeenBox> boxes;
};

// Starts exe (quoted, without arguments) and waits for it to end, pumping
// this thread's messages. Each message box that the program shows is read and
// answered with the next id of answers (IDOK when they run out). A program
// that has not ended after timeoutMs is killed. listener (may be null) gives
// each box its broadcastsBefore.
ProgramRun RunProgram(const std::wstring& exe, const std::vector<int>& answers,
                      const BroadcastListener* listener, DWORD timeoutMs = 30000);

// Watches for message boxes that a thread of this process shows (while a call
// under test blocks in one), reads each and clicks OK on it.
class BoxWatcher {
 public:
  explicit BoxWatcher(DWORD threadId);
  ~BoxWatcher();  // stops watching
  // Stops watching and gives the boxes seen.
  std::vector<SeenBox> Stop();

 private:
  static DWORD WINAPI Run(void* self);
  DWORD threadId;
  HANDLE stopEvent;
  HANDLE thread;
  CRITICAL_SECTION lock;
  std::vector<SeenBox> seen;
};

// ---- Registry ----------------------------------------------------------------

struct RegValue {
  DWORD type = 0;
  std::vector<BYTE> data;  // exactly the stored bytes
  bool operator==(const RegValue& other) const { return type == other.type && data == other.data; }
};

// A key with everything below it: values by name, subkeys by name.
struct RegTree {
  std::map<std::wstring, RegValue> values;
  std::map<std::wstring, RegTree> subkeys;
  bool operator==(const RegTree& other) const { return values == other.values && subkeys == other.subkeys; }
};

// Reads root\path; false when the key cannot be opened for reading.
bool ReadTree(HKEY root, const std::wstring& path, RegTree* tree);
bool KeyExists(HKEY root, const std::wstring& path);
// A REG_SZ value's bytes: the text's units and the terminator.
RegValue SzValue(const std::wstring& text);
bool WriteValue(HKEY root, const std::wstring& path, const std::wstring& name, const RegValue& value);
void DeleteTree(HKEY root, const std::wstring& path);

// Sets the access list of root\path from an SDDL text; the original comes
// back when the object is destroyed. Ok() is false when it could not be set.
class ScopedKeyAccess {
 public:
  ScopedKeyAccess(HKEY root, const std::wstring& path, const wchar_t* sddl);
  ~ScopedKeyAccess();
  bool Ok() const { return ok; }

 private:
  HKEY key = nullptr;
  std::vector<BYTE> original;
  bool ok = false;
};

// ---- Files -------------------------------------------------------------------

bool FileExists(const std::wstring& path);
// Creates path and every missing folder above it.
bool MakeFolders(const std::wstring& path);
bool CopyTo(const std::wstring& from, const std::wstring& to);
bool WriteTextFile(const std::wstring& path, const std::wstring& text);
// Waits (pumping messages) until path exists, then gives its UTF-16 content;
// false after timeoutMs.
bool WaitForFileText(const std::wstring& path, std::wstring* text, DWORD timeoutMs = 20000);
// How many processes run from a file of this name (for example "TekaReg.exe").
int CountProcesses(const wchar_t* exeName);
// Waits until no process of that name runs; false after timeoutMs.
bool WaitNoProcess(const wchar_t* exeName, DWORD timeoutMs = 20000);
// The arguments of a command line, split as CommandLineToArgvW splits them.
std::vector<std::wstring> SplitCommandLine(const std::wstring& commandLine);
