// The host layer's module state in one record, Host, with one reset: the
// counts that decide whether the library may be unloaded and the panel
// window of the export path. Module-level, one per loaded library, like the
// ui's Panel (panel_state.h); the counts change only through the Interlocked
// calls, as COM may call in from any thread.
#pragma once

#include <windows.h>

struct HostState {
  volatile LONG serverLocks;       // locks taken through LockServer; counts nothing else
  volatile LONG liveInputMethods;  // input method objects alive; DllCanUnloadNow looks at it
  HWND exportWindow;               // the panel window made by VIM_Select; 0 when there is none
};

extern HostState Host;

// Puts the record back to its values at load (no locks, no objects, no
// window). The library's unload calls it, and so do the tests.
void ResetHostState();
