// DuloSetup: the setup library of the device cabinet. After installation it
// starts TekaReg, before removal TekaUnReg, both from the folder Teka under
// the Program Files folder, and never waits for them. Every hook answers 0 so
// that installation and removal always go on.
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

// Starts Program Files + suffix when the file is there; tells the user when it
// is not. The outcome of the start is not looked at.
void LaunchInstalledTool(HWND installer, const wchar_t* suffix, const wchar_t* missingText) {
  wchar_t path[kPathUnits] = {};
  // A folder path that leaves no room for the suffix counts as not obtained.
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE) ||
      !AppendToolSuffix(path, kPathUnits, suffix)) {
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

int __cdecl Install_Exit(HWND installer, const wchar_t*, WORD, WORD, WORD, WORD, WORD) {
  LaunchInstalledTool(installer, L"\\Teka\\TekaReg.exe", L"未找到TekaReg.exe");
  return codeINSTALL_EXIT_DONE;
}

int __cdecl Uninstall_Init(HWND installer, const wchar_t*) {
  LaunchInstalledTool(installer, L"\\Teka\\TekaUnReg.exe", L"未找到TekaUnReg.exe");
  return codeUNINSTALL_INIT_CONTINUE;
}

}  // extern "C"

// The exports must have the types the installer calls them through.
[[maybe_unused]] constexpr InstallExitHook kInstallExitType = &Install_Exit;
[[maybe_unused]] constexpr UninstallInitHook kUninstallInitType = &Uninstall_Init;
[[maybe_unused]] constexpr UninstallExitHook kNothingType = &HookDoesNothing;
