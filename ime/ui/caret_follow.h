// Caret following: after a key the candidate bar moves just below and right
// of the text caret of the application being typed into. The caret is read by
// a probe put on the foreground window for one sent message, so it runs on
// the application's own thread. The device allows that only for a window of
// the input method's own process; others keep the bar where it is.
#pragma once

#include <windows.h>

#include <cstdint>

// What the last successful probe found, in screen pixels.
struct CaretInfoState {
  int32_t caretX;
  int32_t caretY;
  int32_t charWidth;   // tmMaxCharWidth of the focus window's font
  int32_t lineHeight;  // tmHeight of that font
};
extern CaretInfoState CaretInfo;

// The foreground window's own procedure while the probe is on it.
extern WNDPROC savedWndProc;

const UINT CaretProbeMessage = 0x3568;

// Moves the bar below the foreground application's caret; it stays where it
// is without a foreground window of the bar's own process, a bar or a caret.
void FollowCaret();
LRESULT CALLBACK CaretProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The bar's top-left for a caret: one widest character right of the caret,
// kept inside the screen's right edge, and half a line below the caret's line.
POINT BarPlaceBelowCaret(const CaretInfoState& caret, int32_t barWidth, int32_t screenWidth);
