// The libraries' entry point (linked with -e): the static objects exist from
// before DllMain's attach until after its detach.
#include <windows.h>

#include "platform/device/runtime/runtime.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

TEKA_ENTRY_POINT BOOL WINAPI DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) RunStaticConstructors();
  const BOOL result = DllMain(instance, reason, reserved);
  // A refused attach is followed by no detach: the objects go now.
  if (reason == DLL_PROCESS_DETACH || (reason == DLL_PROCESS_ATTACH && !result)) RunExitFunctions();
  return result;
}
