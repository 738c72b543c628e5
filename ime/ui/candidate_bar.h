// The candidate bar: a small floating window on top of every application,
// showing the candidate line and the composition, with five buttons (mode,
// help, keyboard, punctuation, close). It exists only in capture mode.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ime/ui/bar_place.h"

// Home position and size of a new bar: x and the gap above the screen's
// bottom are not scaled, the size is 202 x 34 times the display scale (a
// 200 x 32 client area inside the border). Where the home would cover the
// input panel or leave the screen, FinalBarPlace moves it.
const int kBarHomeX = 10;
const int kBarHomeGap = 64;
const int kBarWidth = 202;
const int kBarHeight = 34;

// The help: the device's browser started with the help page as its command line.
extern const wchar_t kHelpBrowser[];  // L"\\WINDOWS\\IESAMPLE.EXE"
extern const wchar_t kHelpPage[];     // L"\\WINDOWS\\duloce.htm"

// The bar's window class, registered by RegisterPanelClasses (ui_module.h).
extern const wchar_t kBarClassName[];  // L"DuloPanel"

// The input panel the bar keeps clear of, in screen pixels: the SIP window
// and the host's panel window that holds it. False (no panel) without a SIP
// window, and while the bar's keyboard button has the panel hidden.
bool PanelRectOnScreen(PixelRect* panel);
// Where a bar of the given size lies for a wish: FinalBarPlace with the
// screen and the panel as they are now.
BarPoint BarPlaceFor(const BarWish& wish, int32_t barWidth, int32_t barHeight);
// Moves the bar to its place for a wish, keeping its size, repainting it.
// Every move of the bar (caret following, a drag, the panel shown again)
// comes here.
void MoveBarTo(HWND bar, const BarWish& wish);

// Moves the bar of the panel state off the panel where it lies on it now:
// the keys are shown again where the bar may have gone while they were hidden.
void KeepBarOffPanel();

// Makes a new bar owned by the SIP window at its home position and hands it
// to the candidate line model. Returns 0 when it could not be made.
HWND CreateCandidateBar(HWND owner);
// Destroys the bar of the panel state, if any, and takes it away from the
// candidate line model.
void DestroyCandidateBar();

LRESULT CALLBACK BarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintCandidateBar(HWND window);
void ClickCandidateBar(HWND window, int32_t x, int32_t y);
void DragBar(HWND window, int32_t x, int32_t y);
void EndBarDrag(HWND window);

// The button (BarButton of module_values.h) at a client point, or -1. The
// right and bottom edges are outside.
int32_t BarButtonAt(int32_t x, int32_t y);
// The candidate whose hit box holds a client point strictly inside, or -1.
int32_t CandidateAt(int32_t x, int32_t y);
