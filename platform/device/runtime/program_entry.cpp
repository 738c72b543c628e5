// The programs' entry point (linked with -e). The program's wWinMain gets its
// module, no previous instance, its arguments and SW_SHOW, as the device
// starts a program; its result is the exit code.
#include <windows.h>

#include "platform/device/runtime/runtime.h"

TEKA_ENTRY_POINT int WinMainCRTStartup() {
  RunStaticConstructors();
  wchar_t modulePath[MAX_PATH] = {};
  if (GetModuleFileNameW(nullptr, modulePath, MAX_PATH) == 0) modulePath[0] = 0;
  modulePath[MAX_PATH - 1] = 0;
  const wchar_t* arguments = CommandLineArguments(GetCommandLineW(), modulePath);
  const int result = wWinMain(GetModuleHandleW(nullptr), nullptr, const_cast<wchar_t*>(arguments), SW_SHOW);
  RunExitFunctions();
  return result;
}
