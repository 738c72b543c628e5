// DuloSetup: the setup library of the device cabinet. After a complete
// installation it starts TekaReg, before removal TekaUnReg, both from the
// installation folder, and never waits for them. An installation that
// failed in part is handed back to the installer for removal; otherwise
// every hook answers 0 so that installation and removal go on.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "DuloSetup/setup_hooks.h"
#include "DuloSetup/tool_path.h"

#if !defined(_WIN64)
static_assert(sizeof(SHELLEXECUTEINFOW) == 60, "the start record is 60 bytes on the device");
#endif

namespace {

HINSTANCE SetupModule = nullptr;  // DuloSetup's own module, passed to the started tool

const size_t kPathUnits = MAX_PATH;  // 260
const wchar_t kFailureCaption[] = L"失败";

void ShowFailure(HWND installer, const wchar_t* text) {
  MessageBoxW(installer, text, kFailureCaption, MB_OK);
}

// The tool's path: the installation folder the installer passes (where the
// cabinet put the tools, a storage card's folder included) and the tool's
// name; without a folder, Teka under the Program Files folder. False when
// the folder cannot be obtained or the path does not fit.
bool ToolPath(const wchar_t* installFolder, const wchar_t* tool, wchar_t* path) {
  path[0] = 0;
  if (installFolder != nullptr && installFolder[0] != 0) {
    return AppendToolSuffix(path, kPathUnits, installFolder) && AppendToolSuffix(path, kPathUnits, L"\\") &&
           AppendToolSuffix(path, kPathUnits, tool);
  }
  return SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE) &&
         AppendToolSuffix(path, kPathUnits, L"\\Teka\\") && AppendToolSuffix(path, kPathUnits, tool);
}

// Starts the tool when the file is there; tells the user when it is not.
// The outcome of the start is not looked at.
void LaunchInstalledTool(HWND installer, const wchar_t* installFolder, const wchar_t* tool,
                         const wchar_t* missingText) {
  wchar_t path[kPathUnits] = {};
  if (!ToolPath(installFolder, tool, path)) {
    ShowFailure(installer, L"获取路径失败");
    return;
  }
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ShowFailure(installer, missingText);
    return;
  }
  CloseHandle(file);

  SHELLEXECUTEINFOW start = {};
  start.cbSize = sizeof(start);
  start.lpVerb = L"open";
  start.lpFile = path;
  start.nShow = SW_SHOW;
  start.hInstApp = SetupModule;
  ShellExecuteExW(&start);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) SetupModule = module;
  return TRUE;
}

// Exported as both Install_Init and Uninstall_Exit (see DuloSetup.def); the
// installer's further arguments are ignored.
int __cdecl HookDoesNothing(HWND) { return codeINSTALL_INIT_CONTINUE; }

// A failed folder, file, key, value or shortcut means a half-installed input
// method: nothing is registered, and the installer is asked to take the
// installation away again.
int __cdecl Install_Exit(HWND installer, const wchar_t* installFolder, WORD failedFolders, WORD failedFiles,
                         WORD failedRegistryKeys, WORD failedRegistryValues, WORD failedShortcuts) {
  if (failedFolders != 0 || failedFiles != 0 || failedRegistryKeys != 0 || failedRegistryValues != 0 ||
      failedShortcuts != 0) {
    return codeINSTALL_EXIT_UNINSTALL;
  }
  LaunchInstalledTool(installer, installFolder, L"TekaReg.exe", L"未找到TekaReg.exe");
  return codeINSTALL_EXIT_DONE;
}

int __cdecl Uninstall_Init(HWND installer, const wchar_t* installFolder) {
  LaunchInstalledTool(installer, installFolder, L"TekaUnReg.exe", L"未找到TekaUnReg.exe");
  return codeUNINSTALL_INIT_CONTINUE;
}

}  // extern "C"

// The exports must have the types the installer calls them through.
[[maybe_unused]] constexpr InstallExitHook kInstallExitType = &Install_Exit;
[[maybe_unused]] constexpr UninstallInitHook kUninstallInitType = &Uninstall_Init;
[[maybe_unused]] constexpr UninstallExitHook kNothingType = &HookDoesNothing;
