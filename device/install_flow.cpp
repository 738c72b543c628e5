#include "device/install_flow.h"

#include <shlobj.h>

#include <cwchar>

#include "DuloSetup/setup_hooks.h"
#include "device/pump.h"
#include "device/text_utf8.h"
#include "platform/device/sip_api.h"

namespace {

struct CabinetFile {
  const wchar_t* name;
  bool toProgramFiles;  // into \Program Files\Teka, else into \Windows
};

const CabinetFile kCabinetFiles[] = {
    {L"TekaCE.dll", false},  {L"Total_MB.txt", false}, {L"Total_MB.idx", false}, {L"findindex.idx", false},
    {L"duloce.htm", false},  {L"TekaReg.exe", true},   {L"TekaUnReg.exe", true},
};

const wchar_t kWindowsFolder[] = L"\\Windows";
const wchar_t kProductFolder[] = L"\\Teka";
const wchar_t kToolCaption[] = L"Teka";     // TekaReg's and TekaUnReg's messages
const wchar_t kSetupCaption[] = L"失败";     // DuloSetup's messages
const DWORD kToolWaitMs = 30000;

bool JoinPath(wchar_t* out, int units, const wchar_t* folder, const wchar_t* name) {
  int n = _snwprintf(out, units, L"%ls\\%ls", folder, name);
  return n > 0 && n < units;
}

bool ExeFolder(wchar_t* out, int units) {
  DWORD n = GetModuleFileNameW(nullptr, out, units);
  if (n == 0 || n >= static_cast<DWORD>(units)) return false;
  wchar_t* slash = wcsrchr(out, L'\\');
  if (slash == nullptr) return false;
  *slash = 0;
  return true;
}

bool ProductProgramFolder(wchar_t* out, int units) {
  wchar_t programs[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, programs, CSIDL_PROGRAM_FILES, FALSE)) return false;
  int n = _snwprintf(out, units, L"%ls%ls", programs, kProductFolder);
  return n > 0 && n < units;
}

bool TargetPath(const CabinetFile& file, wchar_t* out, int units) {
  if (!file.toProgramFiles) return JoinPath(out, units, kWindowsFolder, file.name);
  wchar_t folder[MAX_PATH];
  return ProductProgramFolder(folder, MAX_PATH) && JoinPath(out, units, folder, file.name);
}

bool ClassKeyPath(wchar_t* out, int units) {
  wchar_t clsid[40];
  if (StringFromGUID2(kClsidTeka, clsid, 40) == 0) return false;
  int n = _snwprintf(out, units, L"CLSID\\%ls", clsid);
  return n > 0 && n < units;
}

// A message box of another program or of the setup library with this caption.
HWND FindMessageBox(const wchar_t* caption) { return FindWindowW(L"#32770", caption); }

void DismissMessageBox(HWND box, const wchar_t* who) {
  wchar_t text[256] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 256);
  for (wchar_t* c = text; *c; ++c) {
    if (*c == L'\n' || *c == L'\r') *c = L' ';
  }
  PrintLine(L"install: %ls says \"%ls\"", who, text);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// The setup library's failure messages are modal on this thread; a timer
// reports and closes them so the flow goes on.
void CALLBACK CloseSetupMessages(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindMessageBox(kSetupCaption);
  if (box != nullptr && IsWindowVisible(box)) DismissMessageBox(box, L"DuloSetup");
}

// Waits, handling messages, until the registration is as wanted and the
// tool's message has been seen and dismissed.
bool WaitForTool(bool wantRegistered, const wchar_t* tool) {
  DWORD start = GetTickCount();
  bool messageSeen = false;
  while (GetTickCount() - start < kToolWaitMs) {
    PumpFor(50);
    HWND box = FindMessageBox(kToolCaption);
    if (box != nullptr && IsWindowVisible(box)) {
      DismissMessageBox(box, tool);
      messageSeen = true;
      continue;
    }
    if (messageSeen && ProductRegistered() == wantRegistered) return true;
  }
  PrintLine(L"install: %ls did not %ls within %lu s (message seen: %ls)", tool,
            wantRegistered ? L"register the input method" : L"remove the registration", kToolWaitMs / 1000,
            messageSeen ? L"yes" : L"no");
  return false;
}

HMODULE LoadSetupLibrary(const wchar_t* cab) {
  wchar_t path[MAX_PATH];
  if (!JoinPath(path, MAX_PATH, cab, L"DuloSetup.dll")) return nullptr;
  HMODULE setup = LoadLibraryW(path);
  if (setup == nullptr) PrintLine(L"install: cannot load %ls (error %lu)", path, GetLastError());
  return setup;
}

template <typename Hook>
Hook SetupHook(HMODULE setup, const char* name) {
  FARPROC proc = GetProcAddress(setup, name);
  if (proc == nullptr) PrintLine(L"install: DuloSetup.dll has no %hs", name);
  return reinterpret_cast<Hook>(reinterpret_cast<void*>(proc));
}

}  // namespace

bool DefaultCabFolder(wchar_t* out, int units) {
  wchar_t folder[MAX_PATH];
  return ExeFolder(folder, MAX_PATH) && JoinPath(out, units, folder, L"cab");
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

bool ProductRegistered() {
  wchar_t key[64];
  if (!ClassKeyPath(key, 64)) return false;
  HKEY handle = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
  RegCloseKey(handle);
  return true;
}

bool InstallProduct(const wchar_t* cab) {
  wchar_t folder[MAX_PATH];
  if (!ProductProgramFolder(folder, MAX_PATH)) {
    PrintLine(L"install: no Program Files folder");
    return false;
  }
  CreateDirectoryW(folder, nullptr);
  for (const CabinetFile& file : kCabinetFiles) {
    wchar_t from[MAX_PATH], to[MAX_PATH];
    if (!JoinPath(from, MAX_PATH, cab, file.name) || !TargetPath(file, to, MAX_PATH)) return false;
    if (!CopyFileW(from, to, FALSE)) {
      PrintLine(L"install: cannot copy %ls to %ls (error %lu)%ls", from, to, GetLastError(),
                GetFileAttributesW(from) == INVALID_FILE_ATTRIBUTES ? L": the cabinet folder lacks it (build the "
                                                                      L"native configuration first for the dictionary)"
                                                                    : L"");
      return false;
    }
  }
  HMODULE setup = LoadSetupLibrary(cab);
  if (setup == nullptr) return false;
  auto installInit = SetupHook<InstallInitHook>(setup, "Install_Init");
  auto installExit = SetupHook<InstallExitHook>(setup, "Install_Exit");
  bool ok = installInit != nullptr && installExit != nullptr;
  if (ok) {
    UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseSetupMessages);
    installInit(nullptr, TRUE, FALSE, folder);
    installExit(nullptr, folder, 0, 0, 0, 0, 0);
    ok = WaitForTool(true, L"TekaReg");
    KillTimer(nullptr, timer);
  }
  FreeLibrary(setup);
  if (ok) PrintLine(L"install: Teka installed");
  return ok;
}

bool UninstallProduct(const wchar_t* cab) {
  wchar_t folder[MAX_PATH];
  if (!ProductProgramFolder(folder, MAX_PATH)) return false;
  HMODULE setup = LoadSetupLibrary(cab);
  if (setup == nullptr) return false;
  auto uninstallInit = SetupHook<UninstallInitHook>(setup, "Uninstall_Init");
  auto uninstallExit = SetupHook<UninstallExitHook>(setup, "Uninstall_Exit");
  bool ok = uninstallInit != nullptr && uninstallExit != nullptr;
  if (ok) {
    UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseSetupMessages);
    uninstallInit(nullptr, folder);
    ok = WaitForTool(false, L"TekaUnReg");
    uninstallExit(nullptr);
    KillTimer(nullptr, timer);
  }
  FreeLibrary(setup);
  // The files go even when the tool failed, as the installer removes them regardless.
  for (const CabinetFile& file : kCabinetFiles) {
    wchar_t path[MAX_PATH];
    if (!TargetPath(file, path, MAX_PATH)) continue;
    DWORD start = GetTickCount();
    // The tool may still be running from its file for a moment.
    while (!DeleteFileW(path) && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) {
      if (GetTickCount() - start > 5000) {
        PrintLine(L"install: cannot remove %ls (error %lu)", path, GetLastError());
        ok = false;
        break;
      }
      PumpFor(100);
    }
  }
  RemoveDirectoryW(folder);
  if (ok) PrintLine(L"install: Teka removed");
  return ok;
}
