// The library's load and unload entry. The engine's module-level objects are
// constructed by the runtime before DllMain runs and destroyed after it
// returns from the detach; their load and unload steps bracket the entry's
// own steps, so at unload the frequency file is written first.
#include <windows.h>

#include "ime/engine/engine_objects.h"
#include "ime/engine/module_values.h"
#include "ime/host/host_state.h"
#include "ime/settings/default_ime.h"
#include "ime/settings/options.h"
#include "ime/ui/ui_module.h"

namespace {

void AttachProcess(HINSTANCE instance) {
  LoadEngineModule();

  HDC screen = GetDC(nullptr);
  int width = screen != nullptr ? GetDeviceCaps(screen, HORZRES) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  // A screen narrower than 240 pixels gets a scale of 1, not 0.
  SetDisplayScale(width);

  AttachUiModule(instance);  // "DuloIm", then "DuloPanel", with the module handle
  TakeOverDefaultIme();
}

void DetachProcess() {
  DetachUiModule();  // "DuloIm", then "DuloPanel"; then the ui's state is reset
  // The next load in this process starts from the values at load, as a
  // fresh copy of the library would.
  ResetOptions();
  ResetHostState();
  UnloadEngineModule();
}

}  // namespace

// Always TRUE, whatever a step met; thread notifications change nothing.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    AttachProcess(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    DetachProcess();
  }
  return TRUE;
}
