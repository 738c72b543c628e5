/*
 * Registers the two window classes on attach and removes them on detach; both steps take the
 * module handle from the shared Panel state.
 */
#include "ime/ui/ui_module.h"

#include "ime/ui/candidate_bar.h"
#include "ime/ui/panel_state.h"
#include "ime/ui/sip_window.h"

namespace {

// Both classes keep 4 bytes of storage per window; nothing uses them.
const int kWindowExtraBytes = 4;

}  // namespace

bool AttachUiModule(HINSTANCE instance) {
  // Stored first, because RegisterPanelClasses reads the handle from Panel.
  Panel.moduleInstance = instance;
  return RegisterPanelClasses();
}

void DetachUiModule() {
  // Runs before the reset, while Panel still holds the handle the classes were registered with.
  UnregisterPanelClasses();
  ResetPanelState();
}

void SetHostCallback(IIMCallback* callback) { Panel.hostCallback = callback; }

bool RegisterPanelClasses() {
  // Zeroed, so the background brush stays null and Windows does not erase this window's background
  // by itself.
  WNDCLASSW sip = {};
  sip.lpfnWndProc = SipWndProc;
  sip.cbWndExtra = kWindowExtraBytes;
  sip.hInstance = Panel.moduleInstance;
  sip.lpszClassName = kSipClassName;
  const bool sipOk = RegisterClassW(&sip) != 0;

  WNDCLASSW bar = {};
  bar.lpfnWndProc = BarWndProc;
  bar.cbWndExtra = kWindowExtraBytes;
  bar.hInstance = Panel.moduleInstance;
  bar.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  bar.lpszClassName = kBarClassName;
  // Tried even when the first registration failed, so a false result can still leave one class
  // registered.
  const bool barOk = RegisterClassW(&bar) != 0;
  return sipOk && barOk;
}

void UnregisterPanelClasses() {
  UnregisterClassW(kSipClassName, Panel.moduleInstance);
  UnregisterClassW(kBarClassName, Panel.moduleInstance);
}
