/*
 * Creates the input method through COM, holds the single reference to it, and keeps the device's
 * panel window in step with it. StartInputMethod and StopInputMethod frame its life, and ShowPanel
 * moves it between visible and hidden in between. What the input method reports goes through
 * ApplyImInfo into PanelInfo, which PanelRect, PanelImageList and HostSipGetInfo read back.
 * HostSipShowIM only records a wish in PendingShow and posts a message; ShowPanel clears the wish
 * when it does the work.
 */
#include "device/panel_host.h"

#include "device/device_screen.h"
#include "device/note_process.h"
#include "device/text_utf8.h"

namespace {

IInputMethod* InputMethod = nullptr;  // owned: one reference
IMINFO PanelInfo = {};                // as last reported; its image lists belong to the input method
bool HaveInfo = false;
int PendingShow = -1;                 // a deferred SipShowIM: -1 none, else 0 or 1

const wchar_t kLibraryName[] = L"TekaCE.dll";

// Lays the device's screen out again for the panel's place and visibility:
// the device window does it at once, on this same thread.
void RelayoutDevice() {
  if (Device.main != nullptr) SendMessageW(Device.main, WM_DEVICE_RELAYOUT, 0, 0);
}

// The input method's Hiding does nothing itself; hiding its window here
// gives it the hide notification that ends the hardware key capture, as a
// device's panel does when it goes away.
void HideInputMethodWindows() {
  for (HWND child = GetWindow(Device.panel, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    ShowWindow(child, SW_HIDE);
  }
}

}  // namespace

// Calling it again while an input method exists returns true and leaves the earlier callback
// registered. GetInfo comes before the panel is shown, so the first layout already has the
// reported rectangle.
bool StartInputMethod(IIMCallback* callback) {
  if (InputMethod != nullptr) return true;
  HRESULT result = CoCreateInstance(kClsidTeka, nullptr, CLSCTX_INPROC_SERVER, kIidInputMethod,
                                    reinterpret_cast<void**>(&InputMethod));
  if (FAILED(result) || InputMethod == nullptr) {
    InputMethod = nullptr;
    PrintLine(L"device: CoCreateInstance of the input method failed (0x%08lx); is it installed and registered?",
              static_cast<unsigned long>(result));
    return false;
  }
  InputMethod->RegisterCallback(callback);
  IMINFO info = {};
  info.cbSize = sizeof(info);
  InputMethod->GetInfo(&info);
  ApplyImInfo(&info);
  ShowWindow(Device.panel, SW_SHOW);
  RelayoutDevice();
  InputMethod->Select(Device.panel);
  InputMethod->Showing();
  RelayoutDevice();
  FocusNote();
  return true;
}

// The reference is released and the pointer cleared before COM is asked to unload, since a library
// with live objects stays loaded. The strip is repainted because PanelImageList now returns null.
bool StopInputMethod() {
  if (InputMethod != nullptr) {
    InputMethod->Hiding();
    HideInputMethodWindows();
    InputMethod->Deselect();
    InputMethod->Release();
    InputMethod = nullptr;
  }
  HaveInfo = false;
  PanelInfo = IMINFO();
  CoFreeUnusedLibraries();
  if (Device.main != nullptr) InvalidateRect(Device.main, &Device.layout.strip, TRUE);
  return !InputMethodLibraryLoaded();
}

bool InputMethodLibraryLoaded() { return GetModuleHandleW(kLibraryName) != nullptr; }

IInputMethod* CurrentInputMethod() { return InputMethod; }

HWND InputMethodWindow() { return Device.panel != nullptr ? GetWindow(Device.panel, GW_CHILD) : nullptr; }

// Showing runs after the panel is visible and laid out, while Hiding runs before anything
// disappears. The child windows are hidden explicitly on the way out but not shown again here.
void ShowPanel(bool show) {
  PendingShow = -1;
  if (show) {
    ShowWindow(Device.panel, SW_SHOW);
    RelayoutDevice();
    if (InputMethod != nullptr) InputMethod->Showing();
  } else {
    if (InputMethod != nullptr) InputMethod->Hiding();
    HideInputMethodWindows();
    ShowWindow(Device.panel, SW_HIDE);
    RelayoutDevice();
  }
  FocusNote();
}

bool PanelShown() { return Device.panel != nullptr && IsWindowVisible(Device.panel); }

// Before the first report the fallback is 80 unscaled pixels high: at scale 1 on a 240 x 320
// screen it is {0, 240, 240, 320}.
RECT PanelRect() {
  if (HaveInfo) return PanelInfo.rcSipRect;
  return {0, Device.height - 80 * Device.scale, Device.width, Device.height};
}

HANDLE PanelImageList() { return InputMethod != nullptr && HaveInfo ? PanelInfo.hImageNarrow : nullptr; }

void OpenOptionsDialog() {
  if (InputMethod == nullptr) return;
  InputMethod->UserOptionsDlg(Device.main);
  FocusNote();
}

// HaveInfo is set before the relayout, so a PanelRect call made during it gets the new rectangle.
void ApplyImInfo(const IMINFO* info) {
  if (info == nullptr) return;
  PanelInfo = *info;
  PanelInfo.cbSize = sizeof(IMINFO);
  HaveInfo = true;
  RelayoutDevice();
}

// Posting lets the caller return before the panel changes. Until ShowPanel runs, PendingShow makes
// HostSipGetInfo report the requested state.
BOOL WINAPI HostSipShowIM(DWORD flags) {
  PendingShow = (flags & SIPF_ON) ? 1 : 0;
  PostMessageW(Device.main, WM_DEVICE_SIP_SHOW, PendingShow, 0);
  return TRUE;
}

BOOL WINAPI HostSipGetInfo(SIPINFO* info) {
  if (info == nullptr || info->cbSize < sizeof(SIPINFO)) return FALSE;
  bool shown = PendingShow >= 0 ? PendingShow == 1 : PanelShown();
  RECT sip = PanelRect();
  info->fdwFlags = SIPF_DOCKED | (shown ? SIPF_ON : 0);
  info->rcSipRect = sip;
  // With the fallback rectangle at scale 1 on 240 x 320, the visible desktop runs from y 20 to 240
  // when shown and to 320 when hidden.
  info->rcVisibleDesktop = {0, kStripHeight * Device.scale, Device.width, shown ? sip.top : Device.height};
  info->dwImDataSize = 0;
  info->pvImData = nullptr;
  return TRUE;
}

// Only the SIPF_ON bit is acted on; the rectangles are ignored. Comparing with the pending state
// first avoids posting the same request twice.
BOOL WINAPI HostSipSetInfo(SIPINFO* info) {
  if (info == nullptr || info->cbSize < sizeof(SIPINFO)) return FALSE;
  bool want = (info->fdwFlags & SIPF_ON) != 0;
  bool shown = PendingShow >= 0 ? PendingShow == 1 : PanelShown();
  if (want != shown) HostSipShowIM(want ? SIPF_ON : SIPF_OFF);
  return TRUE;
}
