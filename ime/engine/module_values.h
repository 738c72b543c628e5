// Module-wide display values, fixed once by the library entry at load and only
// read afterwards. Every pixel value of the keyboard, the bar and the
// candidate line is stored for a 240-pixel-wide screen and multiplied by DisplayScale.
#pragma once

#include <cstdint>

#include "platform/platform.h"

extern int32_t DisplayScale;  // screen width / 240, at least 1
extern int32_t PanelWidth;    // 240 * DisplayScale
extern int32_t PanelHeight;   // 80 * DisplayScale

enum BarButton { kBarMode = 0, kBarHelp, kBarKeyboard, kBarPunct, kBarClose, kBarButtonCount };
// The candidate bar's buttons in bar client pixels (scaled at load).
extern PixelRect BarButtonRects[kBarButtonCount];
// The unscaled layout of the bar's buttons (200 x 32 client area).
extern const PixelRect kBarButtonLayout[kBarButtonCount];

// Sets DisplayScale from the screen width and scales the panel and the
// button rectangles; a width below 240 gives a scale of 1.
void SetDisplayScale(int32_t screenWidth);
