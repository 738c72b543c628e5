// Setup: the desktop launcher. It asks whether the synchronisation software
// is installed and the device connected, then starts that software's
// application manager with the installation description file that lies beside
// Setup (Setup.ini for Setup.exe). Exit code 0, or 1 when the description
// is not beside Setup, a cabinet it names (Teka.cab, ARM\Teka.cab) is not
// where it says, or the application manager cannot be found or started.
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

// The cabinet a description that names none is missing.
const wchar_t kCabinetName[] = L"Teka.cab";
const wchar_t kManagerSection[] = L"CEAppManager";
const size_t kListUnits = 1024;  // a Component or CabFiles list, terminator included

// The installation needs the description and every cabinet it names: without
// them the manager would start and fail on the device side, or install
// nothing. The message names the file as the user finds it beside Setup:
// "未找到" and the name (ARM\Teka.cab for a cabinet in a folder), cut to the
// buffer.
int ReportMissingFile(const wchar_t* name) {
  wchar_t text[kPathUnits + 4] = L"未找到";
  lstrcpynW(text + 3, name, kPathUnits);
  MessageBoxW(nullptr, text, L"错误", MB_ICONERROR);
  return 1;
}

const wchar_t* FileNameOf(const wchar_t* path) {
  const wchar_t* slash = wcsrchr(path, L'\\');
  return slash != nullptr ? slash + 1 : path;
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

bool FileThereBeside(const wchar_t* modulePath, const wchar_t* name) {
  wchar_t path[kPathUnits] = {};
  return FileBesideModule(modulePath, name, path, kPathUnits) && FileThere(path);
}

// Whether every cabinet the description names lies where it says, beside
// Setup: the CabFiles of each component that its [CEAppManager] section
// lists, for each processor one (Teka.cab for x86, ARM\Teka.cab for ARM),
// of which the manager hands the device the one for its processor, which
// Setup cannot know. False, with the first one missing in missing (or
// Teka.cab when the description names none), otherwise.
bool CabinetsThere(const wchar_t* description, const wchar_t* modulePath, wchar_t* missing, size_t units) {
  wchar_t components[kListUnits] = {};
  GetPrivateProfileStringW(kManagerSection, L"Component", L"", components, kListUnits, description);
  int named = 0;
  size_t atComponent = 0;
  wchar_t component[kListUnits] = {};
  while (NextListItem(components, &atComponent, component, kListUnits)) {
    wchar_t cabinets[kListUnits] = {};
    GetPrivateProfileStringW(component, L"CabFiles", L"", cabinets, kListUnits, description);
    size_t atCabinet = 0;
    wchar_t cabinet[kPathUnits] = {};
    while (NextListItem(cabinets, &atCabinet, cabinet, kPathUnits)) {
      ++named;
      if (!FileThereBeside(modulePath, cabinet)) {
        lstrcpynW(missing, cabinet, static_cast<int>(units));
        return false;
      }
    }
  }
  if (named == 0) lstrcpynW(missing, kCabinetName, static_cast<int>(units));
  return named > 0;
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
  if (!FileThere(description)) return ReportMissingFile(FileNameOf(description));
  wchar_t missingCabinet[kPathUnits] = {};
  if (!CabinetsThere(description, modulePath, missingCabinet, kPathUnits)) return ReportMissingFile(missingCabinet);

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
