#include "device/focus_guard.h"

namespace {

HHOOK Hook = nullptr;

const int kKnownWindows = 8;
const UINT kReshowDelayMs = 10;
const wchar_t kOriginalProc[] = L"TekaDeviceOriginalProc";
HWND KnownWindows[kKnownWindows] = {};  // windows already treated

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
  for (HWND known : KnownWindows) {
    if (known != nullptr && IsWindow(known) && IsWindowVisible(known) && (ExStyle(known) & WS_EX_TOPMOST)) {
      ShowWindow(known, SW_HIDE);
      ShowWindow(known, SW_SHOWNOACTIVATE);
    }
  }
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
  if (exStyle & WS_EX_TOPMOST) SetTimer(nullptr, 0, kReshowDelayMs, ReshowTopmost);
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

void GuardNewWindows() { EnumThreadWindows(GetCurrentThreadId(), GuardIfNew, 0); }

bool TakesActivationBack(HWND activated) {
  return IsNoActivate(activated) && GetWindowThreadProcessId(activated, nullptr) == GetCurrentThreadId();
}
