// Setup: the desktop launcher. It asks whether the synchronisation software
// is installed and the device connected, then starts that software's
// application manager with the installation description file that lies beside
// Setup (Setup.ini for Setup.exe). Exit code 0, or 1 when the application
// manager cannot be found.
#include <windows.h>
#include <shellapi.h>

#include "setup/launcher_paths.h"

#if !defined(_WIN64)
static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "the start record is 60 bytes");
#endif

namespace {

const size_t kPathUnits = MAX_PATH;           // 260
const DWORD kModulePathLimit = kPathUnits - 1;  // the module path is at most 258 characters
const DWORD kManagerPathBytes = 260;          // 130 units, terminator included
const wchar_t kManagerKey[] = L"software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";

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
  return rc == ERROR_SUCCESS && IsUsableManagerPath(path, kManagerPathBytes / sizeof(wchar_t), type);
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

  wchar_t managerPath[kManagerPathBytes / sizeof(wchar_t)] = {};
  if (!ReadManagerPath(managerPath)) return ReportMissingManager();

  SHELLEXECUTEINFOW start = {};
  start.cbSize = sizeof(start);
  start.lpVerb = L"open";
  start.lpFile = managerPath;
  start.lpParameters = parameter;
  start.nShow = SW_SHOW;
  start.hInstApp = instance;
  ShellExecuteExW(&start);  // not looked at: Setup does not wait for the manager
  return 0;
}
