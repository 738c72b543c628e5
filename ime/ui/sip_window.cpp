#include "ime/ui/sip_window.h"

#include <new>

#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/module_values.h"
#include "ime/ui/candidate_bar.h"
#include "ime/ui/capture_mode.h"
#include "ime/ui/hotkey_table.h"
#include "ime/ui/hotkeys.h"
#include "ime/ui/input_mode.h"
#include "ime/ui/key_dispatch.h"
#include "ime/ui/panel_state.h"
#include "ime/ui/soft_keyboard.h"
#include "platform/text_converter.h"

const wchar_t kSipClassName[] = L"DuloIm";
const wchar_t kSipWindowName[] = L"DULO";
const char16_t kCodeTablePath[] = u"\\Windows\\Total_MB.txt";

namespace {

const uint32_t kConverterCodePage = 936;

// The learned choices are written once the user has paused this long after
// a change; every key that changes them again starts the pause anew, so a
// burst of typing is written once.
const UINT_PTR kStoreSaveTimer = 1;
const UINT kStoreSavePauseMs = 3000;

void SaveStoresNow(HWND window) {
  KillTimer(window, kStoreSaveTimer);
  SaveEngineStores();
}

void SaveStoresAfterPause(HWND window) {
  if (window == Panel.hwndSip && EngineStoresChanged()) SetTimer(window, kStoreSaveTimer, kStoreSavePauseMs, nullptr);
}

void DestroyConverter() {
  if (!Panel.converter) return;
  if (ActiveConverter == Panel.converter) ActiveConverter = nullptr;
  Panel.converter->Destroy();
  delete Panel.converter;
  Panel.converter = nullptr;
}

void MakeConverter() {
  // A converter left by an earlier window is torn down, not leaked.
  DestroyConverter();
  Panel.converter = new (std::nothrow) CTextConverter();
  if (!Panel.converter) return;
  Panel.converter->Create();
  Panel.converter->SetCodePage(kConverterCodePage);
  ActiveConverter = Panel.converter;
}

LRESULT OnSipCreate(HWND window, WPARAM wParam, LPARAM lParam) {
  // A window made while another exists takes over every hotkey of it,
  // whatever the mode: in English mode the old one still holds Ctrl+Space,
  // Shift and CapsLock, which the new one could not register otherwise.
  if (Panel.hwndSip != nullptr && Panel.hwndSip != window) {
    LeaveCaptureMode();
    ReleaseAllHotkeys();
  }
  Panel.hwndSip = window;
  EnterCaptureMode();
  StartWindowInChinese();
  // Without a code table the panel still composes, with no candidates.
  OpenCodeTableFiles(kCodeTablePath);
  DropSpelling();
  MakeConverter();
  ReadEngineOptions();
  return DefWindowProcW(window, WM_CREATE, wParam, lParam);
}

LRESULT OnSipDestroy(HWND window, WPARAM wParam, LPARAM lParam) {
  // Only the current window owns the state; an older one leaves it alone.
  if (window == Panel.hwndSip) {
    // Leaving capture mode here lets the next window capture again.
    LeaveCaptureMode();
    ReleaseAllHotkeys();
    DestroyCandidateBar();
    DestroyConverter();
    EndKeyPress(window);
    SaveStoresNow(window);
    Panel.hwndSip = nullptr;
  }
  DefWindowProcW(window, WM_DESTROY, wParam, lParam);
  return 0;
}

LRESULT OnSipPositionChanged(HWND window, WPARAM wParam, LPARAM lParam) {
  const WINDOWPOS* position = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (position && window == Panel.hwndSip) {
    if (position->flags & SWP_HIDEWINDOW) {
      // Hidden, the panel holds no key at all: Shift and CapsLock reach the
      // applications too, and so do the control keys an English-mode key
      // may have registered again.
      LeaveCaptureMode();
      ReleaseAllHotkeys();
      SaveStoresNow(window);
    } else if (position->flags & SWP_SHOWWINDOW) {
      RegisterHotkeys(&kHotkeyCtrlSpace, 1);
      RegisterModeHotkeys();
      if (Panel.englishMode == 0) EnterCaptureMode();
    }
  }
  return DefWindowProcW(window, WM_WINDOWPOSCHANGED, wParam, lParam);
}

LRESULT OnSipPaint(HWND window) {
  PaintKeyboard(window);
  // Painted, the keyboard is shown (a hidden window gets no paint): the host
  // showed its panel again after the bar's keyboard button hid it.
  if (Panel.keyboardShown == 0) {
    SetKeyboardShown(1);
    KeepBarOffPanel();
  }
  return 0;
}

LRESULT OnSipCommand(HWND window, WPARAM wParam, LPARAM lParam) {
  if (CommandToKey(LOWORD(wParam))) {
    SaveStoresAfterPause(window);
    return 0;
  }
  return DefWindowProcW(window, WM_COMMAND, wParam, lParam);
}

LRESULT OnSipButtonDown(HWND window, LPARAM lParam) {
  PressKey(window, LOWORD(lParam), HIWORD(lParam));
  return 0;
}

LRESULT OnSipButtonUp(HWND window, LPARAM lParam) {
  ReleaseKey(window, LOWORD(lParam), HIWORD(lParam));
  SaveStoresAfterPause(window);
  return 0;
}

LRESULT OnSipTimer(HWND window, WPARAM wParam, LPARAM lParam) {
  if (wParam != kStoreSaveTimer) return DefWindowProcW(window, WM_TIMER, wParam, lParam);
  SaveStoresNow(window);
  return 0;
}

LRESULT OnSipCaptureChanged(HWND window, LPARAM lParam) {
  KeyCaptureLost(window, reinterpret_cast<HWND>(lParam));
  return 0;
}

LRESULT OnSipHotkey(HWND window, LPARAM lParam) {
  HandleHotkey(lParam);
  SaveStoresAfterPause(window);
  return 0;
}

}  // namespace

LRESULT CALLBACK SipWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return OnSipCreate(window, wParam, lParam);
    case WM_DESTROY: return OnSipDestroy(window, wParam, lParam);
    case WM_PAINT: return OnSipPaint(window);
    case WM_WINDOWPOSCHANGED: return OnSipPositionChanged(window, wParam, lParam);
    case WM_COMMAND: return OnSipCommand(window, wParam, lParam);
    case WM_LBUTTONDOWN: return OnSipButtonDown(window, lParam);
    case WM_LBUTTONUP: return OnSipButtonUp(window, lParam);
    case WM_CAPTURECHANGED: return OnSipCaptureChanged(window, lParam);
    case WM_HOTKEY: return OnSipHotkey(window, lParam);
    case WM_TIMER: return OnSipTimer(window, wParam, lParam);
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

HWND CreateSipWindow(HWND hostPanel) {
  return CreateWindowExW(0, kSipClassName, kSipWindowName, WS_CHILD | WS_VISIBLE, 0, 0, PanelWidth, PanelHeight,
                         hostPanel, nullptr, Panel.moduleInstance, nullptr);
}
