// Setup: the desktop launcher. It asks whether the synchronisation software
// is installed and the device connected, then starts that software's
// application manager with the installation description file that lies beside
// Setup (Setup.ini for Setup.exe). Exit code 0, or 1 when the description
// or the cabinet Teka.cab is not beside Setup, or the application manager
// cannot be found or started.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "setup/launcher_paths.h"

#if !defined(_WIN64)
static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "the start record is 60 bytes");
#endif

namespace {

const size_t kPathUnits = MAX_PATH;           // 260
const DWORD kModulePathLimit = kPathUnits - 1;  // the module path is at most 258 characters
const DWORD kManagerPathBytes = 260;          // 130 units, terminator included
const wchar_t kManagerKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";

const wchar_t kCabinetName[] = L"Teka.cab";

// The installation needs both files beside Setup: without them the manager
// would start and fail on the device side, or install nothing.
// The message names the file: "未找到" and the file name, cut to the buffer.
int ReportMissingFile(const wchar_t* path) {
  const wchar_t* slash = wcsrchr(path, L'\\');
  const wchar_t* name = slash != nullptr ? slash + 1 : path;
  wchar_t text[kPathUnits + 4] = L"未找到";
  lstrcpynW(text + 3, name, kPathUnits);
  MessageBoxW(nullptr, text, L"错误", MB_ICONERROR);
  return 1;
}

bool FileThere(const wchar_t* path) {
  DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int ReportMissingManager() {
  MessageBoxW(nullptr, L"请先安装Microsoft ActiveSync软件！", L"错误", MB_ICONERROR);
  return 1;
}

// The application manager's path from its App Paths key; false when the key
// or a usable value is missing. A value of 130 units or more does not fit.
bool ReadManagerPath(wchar_t* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kManagerKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = REG_SZ;
  DWORD bytes = kManagerPathBytes;
  LONG rc = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &bytes);
  RegCloseKey(key);
  const size_t units = kManagerPathBytes / sizeof(wchar_t);
  return rc == ERROR_SUCCESS && IsUsableManagerPath(path, units, type) && UnquoteManagerPath(path, units) &&
         IsUsableManagerPath(path, units, type);
}

// Whether path (its environment references expanded, as a REG_EXPAND_SZ
// value may hold them) names a file rather than a folder or nothing.
bool NamesAFile(const wchar_t* path) {
  wchar_t expanded[kPathUnits] = {};
  DWORD units = ExpandEnvironmentStringsW(path, expanded, kPathUnits);
  if (units == 0 || units > kPathUnits) return false;
  DWORD attributes = GetFileAttributesW(expanded);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  if (MessageBoxW(nullptr,
                  L"安装前请确认:\r\n  1.已经安装了ActiveSync. \r\n  2.PDA连接到PC上. \r\n上述条件满足吗?",
                  L"询问条件", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 0;

  // A module path that was cut short, or whose quoted form would not fit,
  // cannot name the description file.
  wchar_t modulePath[kPathUnits] = {};
  wchar_t parameter[kPathUnits] = {};
  DWORD len = GetModuleFileNameW(instance, modulePath, kModulePathLimit);
  if (len == 0 || len >= kModulePathLimit || !MakeDescriptionParameter(modulePath, parameter, kPathUnits))
    return ReportMissingManager();
  // The description path is the parameter without its quotes.
  wchar_t description[kPathUnits] = {};
  lstrcpynW(description, parameter + 1, lstrlenW(parameter) - 1);
  if (!FileThere(description)) return ReportMissingFile(description);
  wchar_t cabinet[kPathUnits] = {};
  if (!FileBesideModule(modulePath, kCabinetName, cabinet, kPathUnits) || !FileThere(cabinet))
    return ReportMissingFile(kCabinetName);

  wchar_t managerPath[kManagerPathBytes / sizeof(wchar_t)] = {};
  if (!ReadManagerPath(managerPath)) return ReportMissingManager();

  SHELLEXECUTEINFOW start = {};
  start.cbSize = sizeof(start);
  start.lpVerb = L"open";
  start.lpFile = managerPath;
  start.lpParameters = parameter;
  start.nShow = SW_SHOW;
  start.hInstApp = instance;
  // Setup does not wait for the manager, but it does see whether it started:
  // a path naming no file (a missing one, blanks, a folder, which the shell
  // would open in a window of its own) is no manager.
  if (!NamesAFile(managerPath) || !ShellExecuteExW(&start)) return ReportMissingManager();
  return 0;
}
