// The hooks that the device's cabinet installer calls in DuloSetup, as the
// installer sees them. Install_Exit and Uninstall_Init use the installer's
// window, the installation folder, and (Install_Exit) the counts of items
// that failed to install; Install_Init's flag words are ignored.
//
// The hooks use the C calling convention: the caller removes the arguments,
// which is what lets one function serve both Install_Init and Uninstall_Exit
// although the installer passes them different argument lists.
#pragma once

#include <windows.h>

// Results the installer understands; DuloSetup answers "go on", except
// after an installation with failures, which it asks to be removed again.
enum : int {
  codeINSTALL_INIT_CONTINUE = 0,
  codeINSTALL_EXIT_DONE = 0,
  codeINSTALL_EXIT_UNINSTALL = 1,
  codeUNINSTALL_INIT_CONTINUE = 0,
  codeUNINSTALL_EXIT_DONE = 0,
};

typedef int(__cdecl* InstallInitHook)(HWND installer, BOOL firstCall, BOOL previouslyInstalled,
                                      const wchar_t* installFolder);
typedef int(__cdecl* InstallExitHook)(HWND installer, const wchar_t* installFolder, WORD failedFolders,
                                      WORD failedFiles, WORD failedRegistryKeys, WORD failedRegistryValues,
                                      WORD failedShortcuts);
typedef int(__cdecl* UninstallInitHook)(HWND installer, const wchar_t* installFolder);
typedef int(__cdecl* UninstallExitHook)(HWND installer);
