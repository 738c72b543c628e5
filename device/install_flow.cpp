#include "device/install_flow.h"

#include <shlobj.h>

#include <cstdarg>
#include <cwchar>
#include <string>
#include <vector>

#include "DuloSetup/setup_hooks.h"
#include "device/pump.h"
#include "device/text_utf8.h"
#include "platform/device/sip_api.h"
#include "tools/cab/cab_package.h"

namespace {

const wchar_t kAppMgrFolder[] = L"\\Windows\\AppMgr";
const wchar_t kRecordSuffix[] = L".installed";
const wchar_t kToolCaption[] = L"Teka";     // TekaReg's and TekaUnReg's messages
const wchar_t kSetupCaption[] = L"失败";     // DuloSetup's messages
const DWORD kToolWaitMs = 30000;
const DWORD kRecordMaxBytes = 64 * 1024;
const int kInstallExitUninstall = 1;      // Install_Exit asks to remove the application again
const int kInitCancel = 1;                // Install_Init or Uninstall_Init cancels
// This device is an x86 one: it takes cabinets for any processor (0) and for the x86 family.
const uint32_t kDeviceProcessors[] = {0, 386, 486, 586, 686};

void Say(wchar_t* why, int units, const wchar_t* format, ...) {
  if (why == nullptr || units <= 0) return;
  va_list args;
  va_start(args, format);
  int n = _vsnwprintf(why, units, format, args);
  va_end(args);
  if (n < 0 || n >= units) why[units - 1] = 0;
}

bool JoinPath(wchar_t* out, int units, const wchar_t* folder, const wchar_t* name) {
  int n = _snwprintf(out, units, L"%ls\\%ls", folder, name);
  return n > 0 && n < units;
}

// Names from the installation data are printable ASCII (the package checked them).
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

bool ExeFolder(wchar_t* out, int units) {
  DWORD n = GetModuleFileNameW(nullptr, out, units);
  if (n == 0 || n >= static_cast<DWORD>(units)) return false;
  wchar_t* slash = wcsrchr(out, L'\\');
  if (slash == nullptr) return false;
  *slash = 0;
  return true;
}

// The device path of %CEn%: the Program Files folder as the shell names it,
// the other standard folders as the Pocket PC places them. An installation
// onto a storage card (volume, such as \Storage Card, or empty) puts the
// Program Files folders on the card; \Windows stays where it is.
bool StandardFolder(int n, const std::wstring& volume, std::wstring* out) {
  const char* pocketPc = StandardFolderPath(n);
  if (pocketPc == nullptr) return false;
  std::wstring path = Widen(pocketPc);
  const std::wstring programFiles = L"\\Program Files";
  if (path.compare(0, programFiles.size(), programFiles) == 0) {
    if (!volume.empty()) {
      *out = volume + path;
      return true;
    }
    wchar_t programs[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, programs, CSIDL_PROGRAM_FILES, FALSE)) return false;
    path = programs + path.substr(programFiles.size());
  }
  *out = path;
  return true;
}

bool ClassKeyPath(wchar_t* out, int units) {
  wchar_t clsid[40];
  if (StringFromGUID2(kClsidTeka, clsid, 40) == 0) return false;
  int n = _snwprintf(out, units, L"CLSID\\%ls", clsid);
  return n > 0 && n < units;
}

// The file name of the program that runs process id, or empty.
std::wstring ProgramOfProcess(DWORD process) {
  HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return L"";
  wchar_t path[MAX_PATH] = {};
  DWORD units = MAX_PATH;
  bool ok = QueryFullProcessImageNameW(handle, 0, path, &units) != FALSE;
  CloseHandle(handle);
  if (!ok) return L"";
  const wchar_t* slash = wcsrchr(path, L'\\');
  return slash != nullptr ? slash + 1 : path;
}

// A visible message box with this caption whose program is the one named
// (or, for an empty name, of this process); null when there is none. Boxes
// of other programs with the same caption are left alone.
struct BoxSearch {
  const wchar_t* caption;
  const wchar_t* program;
  HWND found;
  DWORD process;
};

BOOL CALLBACK FindBoxOf(HWND window, LPARAM param) {
  BoxSearch* search = reinterpret_cast<BoxSearch*>(param);
  wchar_t name[16] = {}, caption[64] = {};
  if (!IsWindowVisible(window) || GetClassNameW(window, name, 16) == 0 || lstrcmpW(name, L"#32770") != 0) return TRUE;
  GetWindowTextW(window, caption, 64);
  if (lstrcmpW(caption, search->caption) != 0) return TRUE;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  bool ours = search->program[0] == 0 ? process == GetCurrentProcessId()
                                      : lstrcmpiW(ProgramOfProcess(process).c_str(), search->program) == 0;
  if (!ours) return TRUE;
  search->found = window;
  search->process = process;
  return FALSE;
}

HWND FindMessageBox(const wchar_t* caption, const wchar_t* program, DWORD* process) {
  BoxSearch search = {caption, program, nullptr, 0};
  EnumWindows(FindBoxOf, reinterpret_cast<LPARAM>(&search));
  if (process != nullptr) *process = search.process;
  return search.found;
}

void DismissMessageBox(HWND box, const wchar_t* who) {
  wchar_t text[256] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 256);
  for (wchar_t* c = text; *c; ++c) {
    if (*c == L'\n' || *c == L'\r') *c = L' ';
  }
  PrintLine(L"install: %ls says \"%ls\"", who, text);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// Failure messages the setup library showed since the last hook call; a
// tool it could not find was not started.
int SetupMessagesShown = 0;

// The setup library's failure messages are modal on this thread; a timer
// reports and closes them so the flow goes on.
void CALLBACK CloseSetupMessages(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindMessageBox(kSetupCaption, L"", nullptr);
  if (box == nullptr) return;
  DismissMessageBox(box, L"DuloSetup");
  ++SetupMessagesShown;
}

class SetupMessageCloser {
 public:
  SetupMessageCloser() : timer(SetTimer(nullptr, 0, 100, CloseSetupMessages)) { SetupMessagesShown = 0; }
  ~SetupMessageCloser() { KillTimer(nullptr, timer); }

 private:
  UINT_PTR timer;
};

// Waits, handling messages, for the tool the setup library started (program,
// such as TekaReg.exe): its message is seen and dismissed, its process has
// ended, and the registration is as wanted. Only that program's own message
// box is dismissed. When the setup library said it could not start the tool
// there is nothing to wait for: the registration decides.
bool WaitForTool(bool wantRegistered, const wchar_t* program) {
  DWORD start = GetTickCount();
  HANDLE tool = nullptr;
  bool messageSeen = false;
  bool ended = false;
  while (GetTickCount() - start < kToolWaitMs) {
    PumpFor(50);
    if (!messageSeen && SetupMessagesShown > 0) {
      bool as = ProductRegistered() == wantRegistered;
      if (!as) PrintLine(L"install: DuloSetup did not start %ls", program);
      return as;
    }
    DWORD process = 0;
    HWND box = FindMessageBox(kToolCaption, program, &process);
    if (box != nullptr) {
      if (tool == nullptr) tool = OpenProcess(SYNCHRONIZE, FALSE, process);
      DismissMessageBox(box, program);
      messageSeen = true;
      continue;
    }
    if (messageSeen && !ended) ended = tool == nullptr || WaitForSingleObject(tool, 0) == WAIT_OBJECT_0;
    if (ended && ProductRegistered() == wantRegistered) break;
  }
  if (tool != nullptr) CloseHandle(tool);
  if (ended && ProductRegistered() == wantRegistered) return true;
  PrintLine(L"install: %ls did not %ls within %lu s (message seen: %ls, ended: %ls)", program,
            wantRegistered ? L"register the input method" : L"remove the registration", kToolWaitMs / 1000,
            messageSeen ? L"yes" : L"no", ended ? L"yes" : L"no");
  return false;
}

bool ReadWholeFile(const wchar_t* path, DWORD limit, std::vector<uint8_t>* out, DWORD* error) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  DWORD high = 0;
  DWORD size = GetFileSize(file, &high);
  bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= limit;
  DWORD read = 0;
  if (ok) {
    out->resize(size);
    ok = size == 0 || (ReadFile(file, out->data(), size, &read, nullptr) && read == size);
  }
  *error = ok ? 0 : ERROR_FILE_TOO_LARGE;
  CloseHandle(file);
  return ok;
}

bool WriteWholeFile(const wchar_t* path, const void* data, DWORD size) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = size == 0 || (WriteFile(file, data, size, &written, nullptr) && written == size);
  ok = CloseHandle(file) && ok;
  if (!ok) DeleteFileW(path);
  return ok;
}

// What an installation left on the device, in the order it was made.
struct InstallRecord {
  std::wstring setup;        // the kept setup library, or empty
  std::wstring installDir;   // handed to the hooks
  std::vector<std::wstring> folders;  // folders the installation created
  std::vector<std::wstring> files;
};

const char* const kRecordSetup = "setup ";
const char* const kRecordInstallDir = "installdir ";
const char* const kRecordFolder = "folder ";
const char* const kRecordFile = "file ";

bool AppendRecordLine(std::string* text, const char* key, const std::wstring& path) {
  char utf8[4 * MAX_PATH];
  int n = WideToUtf8(path.c_str(), static_cast<int>(path.size()), utf8, sizeof utf8);
  if (n < 0) return false;
  *text += key;
  text->append(utf8, n);
  *text += "\r\n";
  return true;
}

bool WriteRecord(const wchar_t* path, const InstallRecord& record) {
  std::string text;
  bool ok = AppendRecordLine(&text, kRecordInstallDir, record.installDir);
  if (!record.setup.empty()) ok = ok && AppendRecordLine(&text, kRecordSetup, record.setup);
  for (const std::wstring& f : record.folders) ok = ok && AppendRecordLine(&text, kRecordFolder, f);
  for (const std::wstring& f : record.files) ok = ok && AppendRecordLine(&text, kRecordFile, f);
  return ok && WriteWholeFile(path, text.data(), static_cast<DWORD>(text.size()));
}

// Reads a record; lines it does not know, or paths that do not fit, make it unreadable.
bool ReadRecord(const wchar_t* path, InstallRecord* record) {
  std::vector<uint8_t> bytes;
  DWORD error = 0;
  if (!ReadWholeFile(path, kRecordMaxBytes, &bytes, &error)) return false;
  std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const char* keys[] = {kRecordSetup, kRecordInstallDir, kRecordFolder, kRecordFile};
    int key = -1;
    for (int k = 0; k < 4 && key < 0; ++k) {
      if (line.compare(0, strlen(keys[k]), keys[k]) == 0) key = k;
    }
    if (key < 0) return false;
    std::string value = line.substr(strlen(keys[key]));
    wchar_t wide[MAX_PATH];
    if (value.empty() || Utf8ToWide(value.data(), static_cast<int>(value.size()), wide, MAX_PATH) < 0) return false;
    switch (key) {
      case 0: record->setup = wide; break;
      case 1: record->installDir = wide; break;
      case 2: record->folders.push_back(wide); break;
      default: record->files.push_back(wide); break;
    }
  }
  return true;
}

struct SetupHooks {
  HMODULE library = nullptr;
  InstallInitHook installInit = nullptr;
  InstallExitHook installExit = nullptr;
  UninstallInitHook uninstallInit = nullptr;
  UninstallExitHook uninstallExit = nullptr;
  const char* missing = nullptr;  // the first hook the library lacks

  ~SetupHooks() {
    if (library != nullptr) FreeLibrary(library);
  }
  // Looks for the four hooks without running the library: it is mapped
  // without its DllMain or its imports, and unmapped again. False, with
  // missing set when a hook is absent, when it cannot be read as a library.
  bool Check(const wchar_t* path) {
    library = LoadLibraryExW(path, nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (library == nullptr) return false;
    for (const char* name : {"Install_Init", "Install_Exit", "Uninstall_Init", "Uninstall_Exit"}) {
      if (GetProcAddress(library, name) == nullptr && missing == nullptr) missing = name;
    }
    FreeLibrary(library);
    library = nullptr;
    return missing == nullptr;
  }
  bool Load(const wchar_t* path) {
    library = LoadLibraryW(path);
    if (library == nullptr) return false;
    installInit = Hook<InstallInitHook>("Install_Init");
    installExit = Hook<InstallExitHook>("Install_Exit");
    uninstallInit = Hook<UninstallInitHook>("Uninstall_Init");
    uninstallExit = Hook<UninstallExitHook>("Uninstall_Exit");
    return missing == nullptr;
  }

 private:
  template <typename T>
  T Hook(const char* name) {
    FARPROC proc = GetProcAddress(library, name);
    if (proc == nullptr && missing == nullptr) missing = name;
    return reinterpret_cast<T>(reinterpret_cast<void*>(proc));
  }
};

// Deletes a file, waiting a little while a program still runs from it.
bool DeleteInstalledFile(const std::wstring& path) {
  DWORD start = GetTickCount();
  while (!DeleteFileW(path.c_str()) && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount() - start > 5000) {
      PrintLine(L"install: cannot remove %ls (error %lu)", path.c_str(), GetLastError());
      return false;
    }
    PumpFor(100);
  }
  return true;
}

// Removes the files, the created folders (newest first, only when empty), the
// kept setup library and the record. The library must be unloaded.
bool RemoveRecorded(const InstallRecord& record, const wchar_t* recordPath) {
  bool ok = true;
  for (const std::wstring& f : record.files) ok = DeleteInstalledFile(f) && ok;
  for (size_t i = record.folders.size(); i-- > 0;) RemoveDirectoryW(record.folders[i].c_str());
  if (!record.setup.empty()) ok = DeleteInstalledFile(record.setup) && ok;
  DeleteFileW(recordPath);
  RemoveDirectoryW(kAppMgrFolder);
  return ok;
}

// Creates folder below the existing base, one level at a time; the created
// ones are added to created.
bool CreateFolders(const std::wstring& base, const std::string& subfolder, std::vector<std::wstring>* created) {
  std::wstring path = base;
  size_t start = 0;
  while (start < subfolder.size()) {
    size_t slash = subfolder.find('\\', start);
    if (slash == std::string::npos) slash = subfolder.size();
    path += L"\\" + Widen(subfolder.substr(start, slash - start));
    start = slash + 1;
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    if (!CreateDirectoryW(path.c_str(), nullptr)) return false;
    created->push_back(path);
  }
  return true;
}

bool RecordPath(const std::string& application, wchar_t* out, int units) {
  int n = _snwprintf(out, units, L"%ls\\%ls%ls", kAppMgrFolder, Widen(application).c_str(), kRecordSuffix);
  return n > 0 && n < units;
}

// An installation in progress: the cabinet read and checked, the place of
// each file, the record being made and the setup library's hooks. Installing
// goes through it one step at a time, each a small function that says why it
// failed.
struct Installation {
  std::vector<uint8_t> bytes;  // the cabinet file; the package reads from it
  CabPackage package;
  std::vector<std::wstring> folders;  // per file: its standard folder
  std::vector<std::wstring> targets;  // per file: its full path
  wchar_t recordPath[MAX_PATH] = {};
  InstallRecord record;
  InstallRecord earlier;  // what an installation before this one made
  bool previouslyInstalled = false;
  SetupHooks hooks;
  std::wstring volume;  // a storage card that takes the Program Files folders, or empty
  std::wstring programs;  // the Program Files folder the installation uses
  WORD failedFolders = 0;
  WORD failedFiles = 0;
};

// Reads and checks the whole cabinet, and that it is for this device's processor.
bool ReadCabinet(const wchar_t* path, Installation* in, wchar_t* why, int whyUnits) {
  DWORD error = 0;
  if (!ReadWholeFile(path, CCabArchive::kMaxBytes, &in->bytes, &error)) {
    Say(why, whyUnits, L"cannot read the cabinet %ls (error %lu)", path, error);
    return false;
  }
  std::string reason;
  if (!OpenCabPackage(in->bytes.data(), in->bytes.size(), &in->package, &reason)) {
    Say(why, whyUnits, L"the cabinet %ls is refused: %hs", path, reason.c_str());
    return false;
  }
  bool processorFits = false;
  for (uint32_t p : kDeviceProcessors) processorFits = processorFits || in->package.info.processor == p;
  if (!processorFits) {
    Say(why, whyUnits, L"the cabinet %ls is for processor %lu, which this x86 device is not", path,
        static_cast<unsigned long>(in->package.info.processor));
    return false;
  }
  return true;
}

// Every place is known before anything is written.
bool PlanTargets(Installation* in, wchar_t* why, int whyUnits) {
  const std::vector<PackageFile>& files = in->package.files;
  in->folders.assign(files.size(), std::wstring());
  in->targets.assign(files.size(), std::wstring());
  for (size_t i = 0; i < files.size(); ++i) {
    const PackageFile& f = files[i];
    std::wstring base;
    if (!StandardFolder(f.standardFolder, in->volume, &base)) {
      Say(why, whyUnits, L"the folder %%CE%d%% is not known on this device", f.standardFolder);
      return false;
    }
    in->folders[i] = base;
    in->targets[i] = base + (f.subfolder.empty() ? L"" : L"\\" + Widen(f.subfolder)) + L"\\" + Widen(f.name);
    if (in->targets[i].size() >= MAX_PATH) {
      Say(why, whyUnits, L"the path of %hs is too long", f.name.c_str());
      return false;
    }
  }
  return true;
}

// The record's place and installation folder; what an earlier installation
// made, which installing again keeps, so that removal still takes it all away.
bool StartRecord(Installation* in, wchar_t* why, int whyUnits) {
  const SetupInfo& info = in->package.info;
  if (!RecordPath(info.appName, in->recordPath, MAX_PATH) || !StandardFolder(1, in->volume, &in->programs)) {
    Say(why, whyUnits, L"the application name %hs is too long", info.appName.c_str());
    return false;
  }
  in->record.installDir = in->programs + L"\\" + Widen(info.appName);
  in->previouslyInstalled = DeviceFileExists(in->recordPath);
  if (in->previouslyInstalled && ReadRecord(in->recordPath, &in->earlier)) in->record.folders = in->earlier.folders;
  return true;
}

// The installer keeps its own copy of the setup library for the removal, and
// loads its hooks from there once it has found them all without running it.
bool KeepSetupLibrary(Installation* in, wchar_t* why, int whyUnits) {
  CreateDirectoryW(kAppMgrFolder, nullptr);
  if (in->package.setupMember < 0) return true;
  std::vector<uint8_t> library;
  in->package.archive.Extract(in->package.setupMember, &library);
  std::wstring& setup = in->record.setup;
  setup = std::wstring(kAppMgrFolder) + L"\\" + Widen(in->package.info.appName) + L".dll";
  if (!WriteWholeFile(setup.c_str(), library.data(), static_cast<DWORD>(library.size()))) {
    Say(why, whyUnits, L"cannot keep the setup library at %ls (error %lu)", setup.c_str(), GetLastError());
    RemoveDirectoryW(kAppMgrFolder);
    return false;
  }
  SetupHooks& hooks = in->hooks;
  if (!hooks.Check(setup.c_str()) || !hooks.Load(setup.c_str())) {
    if (hooks.missing != nullptr) {
      Say(why, whyUnits, L"the cabinet's setup library has no %hs", hooks.missing);
    } else {
      Say(why, whyUnits, L"the cabinet's setup library cannot be loaded (error %lu)", GetLastError());
    }
    if (hooks.library != nullptr) FreeLibrary(hooks.library);
    hooks.library = nullptr;
    DeleteFileW(setup.c_str());
    RemoveDirectoryW(kAppMgrFolder);
    return false;
  }
  return true;
}

// Install_Init; false when it cancels, after the kept library of a first
// installation is taken away again.
bool RunInstallInit(Installation* in, wchar_t* why, int whyUnits) {
  SetupHooks& hooks = in->hooks;
  if (hooks.installInit == nullptr ||
      hooks.installInit(nullptr, TRUE, in->previouslyInstalled, in->record.installDir.c_str()) != kInitCancel) {
    return true;
  }
  Say(why, whyUnits, L"the setup library cancelled the installation");
  FreeLibrary(hooks.library);
  hooks.library = nullptr;
  if (!in->previouslyInstalled) RemoveRecorded(InstallRecord{in->record.setup, L"", {}, {}}, in->recordPath);
  return false;
}

// Creates the folders and writes the files, counting what failed; then the
// files of an earlier installation that are still there join the record.
void CopyFiles(Installation* in) {
  // On a storage card the Program Files folder may have to be made first.
  if (!in->volume.empty() && GetFileAttributesW(in->programs.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (CreateDirectoryW(in->programs.c_str(), nullptr)) {
      in->record.folders.push_back(in->programs);
    } else {
      ++in->failedFolders;
    }
  }
  for (size_t i = 0; i < in->package.files.size(); ++i) {
    const PackageFile& f = in->package.files[i];
    if (!CreateFolders(in->folders[i], f.subfolder, &in->record.folders)) {
      PrintLine(L"install: cannot create the folder for %ls (error %lu)", in->targets[i].c_str(), GetLastError());
      ++in->failedFolders;
      ++in->failedFiles;
      continue;
    }
    std::vector<uint8_t> data;
    in->package.archive.Extract(f.member, &data);
    if (!WriteWholeFile(in->targets[i].c_str(), data.data(), static_cast<DWORD>(data.size()))) {
      PrintLine(L"install: cannot write %ls (error %lu)", in->targets[i].c_str(), GetLastError());
      ++in->failedFiles;
      continue;
    }
    in->record.files.push_back(in->targets[i]);
  }
  for (const std::wstring& f : in->earlier.files) {
    bool again = false;
    for (const std::wstring& g : in->record.files) again = again || lstrcmpiW(f.c_str(), g.c_str()) == 0;
    if (!again && DeviceFileExists(f.c_str())) in->record.files.push_back(f);
  }
  if (!WriteRecord(in->recordPath, in->record)) PrintLine(L"install: cannot write the record %ls", in->recordPath);
}

// Install_Exit; false when it asks to remove the application again, which is done.
bool RunInstallExit(Installation* in, wchar_t* why, int whyUnits) {
  SetupHooks& hooks = in->hooks;
  if (hooks.installExit == nullptr ||
      hooks.installExit(nullptr, in->record.installDir.c_str(), in->failedFolders, in->failedFiles, 0, 0, 0) !=
          kInstallExitUninstall) {
    return true;
  }
  FreeLibrary(hooks.library);
  hooks.library = nullptr;
  RemoveRecorded(in->record, in->recordPath);
  Say(why, whyUnits, L"the setup library asked to remove the application again");
  return false;
}

}  // namespace

bool InstallCabinet(const wchar_t* path, wchar_t* why, int whyUnits, const wchar_t* volume) {
  Installation in;
  if (volume != nullptr) in.volume = volume;
  if (!ReadCabinet(path, &in, why, whyUnits) || !PlanTargets(&in, why, whyUnits) ||
      !StartRecord(&in, why, whyUnits) || !KeepSetupLibrary(&in, why, whyUnits)) {
    return false;
  }
  SetupMessageCloser closer;  // while the hooks run
  if (!RunInstallInit(&in, why, whyUnits)) return false;
  CopyFiles(&in);
  if (!RunInstallExit(&in, why, whyUnits)) return false;
  const unsigned fileCount = static_cast<unsigned>(in.package.files.size());
  if (in.failedFiles != 0) {
    Say(why, whyUnits, L"%u of %u files could not be installed", in.failedFiles, fileCount);
    return false;
  }
  Say(why, whyUnits, L"%hs %hs: %u files installed", in.package.info.provider.c_str(), in.package.info.appName.c_str(),
      fileCount);
  return true;
}


bool DefaultCabinet(wchar_t* out, int units) {
  wchar_t folder[MAX_PATH];
  return ExeFolder(folder, MAX_PATH) && JoinPath(out, units, folder, L"Teka.cab");
}

bool DeviceFileExists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool InstallDeviceBrowser() {
  wchar_t folder[MAX_PATH], from[MAX_PATH];
  if (!ExeFolder(folder, MAX_PATH) || !JoinPath(from, MAX_PATH, folder, L"IESAMPLE.EXE")) return false;
  if (!CopyFileW(from, L"\\WINDOWS\\IESAMPLE.EXE", FALSE)) {
    PrintLine(L"device: cannot put the browser at \\WINDOWS\\IESAMPLE.EXE (error %lu)", GetLastError());
    return false;
  }
  return true;
}

bool InstallDeviceCoreLibrary() {
  wchar_t folder[MAX_PATH], from[MAX_PATH];
  if (!ExeFolder(folder, MAX_PATH) || !JoinPath(from, MAX_PATH, folder, L"coredll.dll")) return false;
  if (!CopyFileW(from, L"\\WINDOWS\\coredll.dll", FALSE)) {
    PrintLine(L"device: cannot put the core library at \\WINDOWS\\coredll.dll (error %lu)", GetLastError());
    return false;
  }
  return true;
}

bool ProductRegistered() {
  wchar_t key[64];
  if (!ClassKeyPath(key, 64)) return false;
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

bool InstallProduct(const wchar_t* cabinet, const wchar_t* volume) {
  wchar_t why[512] = {};
  if (!InstallCabinet(cabinet, why, 512, volume)) {
    PrintLine(L"install: %ls", why);
    return false;
  }
  PrintLine(L"install: %ls", why);
  if (!WaitForTool(true, L"TekaReg.exe")) return false;
  PrintLine(L"install: Teka installed");
  return true;
}

bool UninstallProduct() {
  wchar_t pattern[MAX_PATH];
  if (_snwprintf(pattern, MAX_PATH, L"%ls\\*%ls", kAppMgrFolder, kRecordSuffix) < 0) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) {
    PrintLine(L"install: nothing is installed");
    return false;
  }
  std::vector<std::wstring> records;
  do {
    records.push_back(std::wstring(kAppMgrFolder) + L"\\" + found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);

  bool ok = true;
  for (const std::wstring& recordPath : records) {
    InstallRecord record;
    if (!ReadRecord(recordPath.c_str(), &record)) {
      PrintLine(L"install: the record %ls cannot be read", recordPath.c_str());
      ok = false;
      continue;
    }
    bool removed = true;
    {
      SetupHooks hooks;
      SetupMessageCloser closer;
      if (!record.setup.empty() && !hooks.Load(record.setup.c_str())) {
        PrintLine(L"install: the kept setup library %ls cannot be used; removing without it", record.setup.c_str());
      }
      if (hooks.uninstallInit != nullptr) {
        if (hooks.uninstallInit(nullptr, record.installDir.c_str()) == kInitCancel) {
          PrintLine(L"install: the setup library cancelled the removal");
          ok = false;
          continue;
        }
        removed = WaitForTool(false, L"TekaUnReg.exe");
      }
      // The files go even when the tool failed, as the installer removes them regardless.
      for (const std::wstring& f : record.files) removed = DeleteInstalledFile(f) && removed;
      for (size_t i = record.folders.size(); i-- > 0;) RemoveDirectoryW(record.folders[i].c_str());
      if (hooks.uninstallExit != nullptr) hooks.uninstallExit(nullptr);
    }
    record.files.clear();
    record.folders.clear();
    removed = RemoveRecorded(record, recordPath.c_str()) && removed;
    ok = ok && removed;
  }
  if (ok) PrintLine(L"install: Teka removed");
  return ok;
}
