#include "ime/ui/ui_module.h"

#include "ime/ui/candidate_bar.h"
#include "ime/ui/sip_window.h"

HINSTANCE ModuleInstance = nullptr;
IIMCallback* HostCallback = nullptr;

const wchar_t kSipClassName[] = L"DuloIm";
const wchar_t kBarClassName[] = L"DuloPanel";

namespace {

// Both classes keep 4 bytes of storage per window; nothing uses them.
const int kWindowExtraBytes = 4;

}  // namespace

bool RegisterPanelClasses() {
  WNDCLASSW sip = {};
  sip.lpfnWndProc = SipWndProc;
  sip.cbWndExtra = kWindowExtraBytes;
  sip.hInstance = ModuleInstance;
  sip.lpszClassName = kSipClassName;
  const bool sipOk = RegisterClassW(&sip) != 0;

  WNDCLASSW bar = {};
  bar.lpfnWndProc = BarWndProc;
  bar.cbWndExtra = kWindowExtraBytes;
  bar.hInstance = ModuleInstance;
  bar.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  bar.lpszClassName = kBarClassName;
  const bool barOk = RegisterClassW(&bar) != 0;
  return sipOk && barOk;
}

void UnregisterPanelClasses() {
  UnregisterClassW(kSipClassName, ModuleInstance);
  UnregisterClassW(kBarClassName, ModuleInstance);
}
