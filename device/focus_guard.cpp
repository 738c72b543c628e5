#include "device/focus_guard.h"

#include <windows.h>

namespace {

HHOOK Hook = nullptr;

const int kKnownTopmost = 8;
const UINT kReshowDelayMs = 10;
HWND KnownTopmost[kKnownTopmost] = {};  // topmost windows already put on top

bool Known(HWND window) {
  for (HWND& known : KnownTopmost) {
    if (known == window) return true;
  }
  return false;
}

void Remember(HWND window) {
  for (HWND& known : KnownTopmost) {
    if (known == nullptr || !IsWindow(known)) {
      known = window;
      return;
    }
  }
  KnownTopmost[0] = window;
}

// Runs once the queue is idle (a timer message comes only then).
void CALLBACK ReshowLater(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  for (HWND known : KnownTopmost) {
    if (known != nullptr && IsWindow(known) && IsWindowVisible(known)) {
      ShowWindow(known, SW_HIDE);
      ShowWindow(known, SW_SHOWNOACTIVATE);
    }
  }
}

BOOL CALLBACK RestackIfNew(HWND window, LPARAM) {
  if (!IsWindowVisible(window) || !(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) || Known(window)) {
    return TRUE;
  }
  Remember(window);
  SetTimer(nullptr, 0, kReshowDelayMs, ReshowLater);
  return TRUE;
}

bool IsNoActivate(HWND window) {
  return window != nullptr && (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
}

// A non-zero result refuses the activation, by a click or by being shown.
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

bool TakesActivationBack(HWND activated) {
  return IsNoActivate(activated) && GetWindowThreadProcessId(activated, nullptr) == GetCurrentThreadId();
}

void RestackNewTopmostWindows() { EnumThreadWindows(GetCurrentThreadId(), RestackIfNew, 0); }
