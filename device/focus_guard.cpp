#include "device/focus_guard.h"

namespace {

HHOOK Hook = nullptr;

const int kKnownWindows = 8;
// When a new topmost window is shown again: once the queue is idle, and twice
// more in case the display was still busy (a first start in a new prefix).
const UINT kReshowDelaysMs[] = {10, 300, 1000};
const int kReshows = sizeof(kReshowDelaysMs) / sizeof(kReshowDelaysMs[0]);
const wchar_t kOriginalProc[] = L"TekaDeviceOriginalProc";
HWND KnownWindows[kKnownWindows] = {};  // windows already treated
int ReshowsDone = kReshows;             // of the newest topmost window
UINT_PTR ReshowTimer = 0;

LONG_PTR ExStyle(HWND window) { return GetWindowLongPtrW(window, GWL_EXSTYLE); }

bool IsNoActivate(HWND window) { return window != nullptr && (ExStyle(window) & WS_EX_NOACTIVATE) != 0; }

bool Known(HWND window) {
  for (HWND known : KnownWindows) {
    if (known == window) return true;
  }
  return false;
}

void Remember(HWND window) {
  for (HWND& known : KnownWindows) {
    if (known == nullptr || !IsWindow(known)) {
      known = window;
      return;
    }
  }
  KnownWindows[0] = window;
}

// Runs once the queue is idle (a timer message comes only then).
void CALLBACK ReshowTopmost(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  ReshowTimer = 0;
  if (++ReshowsDone < kReshows) ReshowTimer = SetTimer(nullptr, 0, kReshowDelaysMs[ReshowsDone], ReshowTopmost);
  for (HWND known : KnownWindows) {
    // Not while the stylus drags it: hiding would end the drag.
    if (known != nullptr && IsWindow(known) && IsWindowVisible(known) && (ExStyle(known) & WS_EX_TOPMOST) &&
        GetCapture() != known) {
      ShowWindow(known, SW_HIDE);
      ShowWindow(known, SW_SHOWNOACTIVATE);
    }
  }
}

void StartReshows() {
  if (ReshowTimer != 0) KillTimer(nullptr, ReshowTimer);
  ReshowsDone = 0;
  ReshowTimer = SetTimer(nullptr, 0, kReshowDelaysMs[0], ReshowTopmost);
}

// In front of a no-activate window's own procedure: a click does not activate it.
LRESULT CALLBACK NoActivateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC original = reinterpret_cast<WNDPROC>(GetPropW(window, kOriginalProc));
  if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  if (message == WM_NCDESTROY) {
    RemovePropW(window, kOriginalProc);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  }
  return original != nullptr ? CallWindowProcW(original, window, message, wParam, lParam)
                             : DefWindowProcW(window, message, wParam, lParam);
}

BOOL CALLBACK GuardIfNew(HWND window, LPARAM) {
  if (!IsWindowVisible(window) || Known(window)) return TRUE;
  LONG_PTR exStyle = ExStyle(window);
  if (!(exStyle & (WS_EX_TOPMOST | WS_EX_NOACTIVATE))) return TRUE;
  Remember(window);
  if ((exStyle & WS_EX_NOACTIVATE) && GetPropW(window, kOriginalProc) == nullptr) {
    LONG_PTR original = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(NoActivateProc));
    SetPropW(window, kOriginalProc, reinterpret_cast<HANDLE>(original));
  }
  if (exStyle & WS_EX_TOPMOST) StartReshows();
  return TRUE;
}

// A non-zero result refuses the activation.
LRESULT CALLBACK GuardProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && IsNoActivate(reinterpret_cast<HWND>(wParam))) return 1;
  return CallNextHookEx(Hook, code, wParam, lParam);
}

}  // namespace

bool InstallFocusGuard() {
  if (Hook == nullptr) Hook = SetWindowsHookExW(WH_CBT, GuardProc, nullptr, GetCurrentThreadId());
  return Hook != nullptr;
}

void RemoveFocusGuard() {
  if (Hook != nullptr) UnhookWindowsHookEx(Hook);
  Hook = nullptr;
}

void RestackTopmostWindows() { StartReshows(); }

void GuardNewWindows() { EnumThreadWindows(GetCurrentThreadId(), GuardIfNew, 0); }

bool TakesActivationBack(HWND activated) {
  return IsNoActivate(activated) && GetWindowThreadProcessId(activated, nullptr) == GetCurrentThreadId();
}

bool ReshowPending() { return ReshowsDone < kReshows; }
