#include "ime/ui/caret_follow.h"

#include "ime/ui/bar_place.h"
#include "ime/ui/candidate_bar.h"
#include "ime/ui/panel_state.h"

namespace {

// The device's windows can be subclassed only by their own process, so the
// caret is followed only in an application of the input method's own
// process (that of the bar): a window of another process is left alone.
bool InOwnProcess(HWND window) {
  DWORD own = 0;
  DWORD theirs = 0;
  GetWindowThreadProcessId(Panel.hwndBar, &own);
  GetWindowThreadProcessId(window, &theirs);
  return own != 0 && own == theirs;
}

// Runs on the application's thread. GetCaretPos gives the caret in its
// owner's client pixels, and fails when the thread does not own the caret.
LRESULT ProbeCaret() {
  POINT caret;
  if (!GetCaretPos(&caret)) return 0;
  HWND focus = GetFocus();
  if (!focus) return 0;
  ClientToScreen(focus, &caret);
  HDC dc = GetDC(focus);
  if (!dc) return 0;
  TEXTMETRICW metrics = {};
  const BOOL measured = GetTextMetricsW(dc, &metrics);
  ReleaseDC(focus, dc);
  if (!measured) return 0;
  Panel.caret.caretX = caret.x;
  Panel.caret.caretY = caret.y;
  Panel.caret.charWidth = metrics.tmMaxCharWidth;
  Panel.caret.lineHeight = metrics.tmHeight;
  return 1;
}

}  // namespace

void FollowCaret() {
  HWND foreground = GetForegroundWindow();
  if (!foreground) return;
  if (!Panel.hwndBar) return;
  if (!InOwnProcess(foreground)) return;

  // The saved procedure is in place before the probe can run on the
  // application's thread.
  WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(foreground, GWLP_WNDPROC));
  if (!own || own == CaretProbeProc) return;
  Panel.savedWndProc = own;
  if (!SetWindowLongPtrW(foreground, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CaretProbeProc))) return;
  // The probe takes itself off while handling the message.
  if (SendMessageW(foreground, CaretProbeMessage, 0, 0) == 0) return;

  // The key may have ended capture mode while the probe ran: no bar, no move.
  if (!Panel.hwndBar) return;
  MoveBarTo(Panel.hwndBar, WishBelowCaret(Panel.caret.caretX, Panel.caret.caretY, Panel.caret.charWidth,
                                          Panel.caret.lineHeight));
}

LRESULT CALLBACK CaretProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == CaretProbeMessage) {
    const LRESULT found = ProbeCaret();
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Panel.savedWndProc));
    return found;
  }
  return CallWindowProcW(Panel.savedWndProc, window, message, wParam, lParam);
}
