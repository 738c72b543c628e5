/*
 * Derives the panel size and the bar's button rectangles from one whole-number scale; the initial
 * values match a scale of 1.
 */
#include "ime/engine/module_values.h"

int32_t DisplayScale = 1;
int32_t PanelWidth = 240;
int32_t PanelHeight = 80;

const PixelRect kBarButtonLayout[kBarButtonCount] = {
    {105, 17, 120, 31},  // mode
    {124, 17, 139, 31},  // help
    {143, 17, 158, 31},  // keyboard
    {162, 17, 177, 31},  // punctuation
    {181, 17, 196, 31},  // close
};

PixelRect BarButtonRects[kBarButtonCount] = {
    {105, 17, 120, 31}, {124, 17, 139, 31}, {143, 17, 158, 31}, {162, 17, 177, 31}, {181, 17, 196, 31},
};

void SetDisplayScale(int32_t screenWidth) {
  // Integer division drops the remainder: 480 gives 2, while 320 gives 1 and a panel 240 pixels
  // wide.
  int32_t scale = screenWidth / 240;
  // A screen narrower than the layout still gets a usable scale.
  if (scale < 1) scale = 1;
  DisplayScale = scale;
  PanelWidth = 240 * scale;
  PanelHeight = 80 * scale;
  // Scaling starts from the constant layout, not the current rectangles, so a repeated call does
  // not multiply twice.
  for (int i = 0; i < kBarButtonCount; ++i) {
    BarButtonRects[i].left = kBarButtonLayout[i].left * scale;
    BarButtonRects[i].top = kBarButtonLayout[i].top * scale;
    BarButtonRects[i].right = kBarButtonLayout[i].right * scale;
    BarButtonRects[i].bottom = kBarButtonLayout[i].bottom * scale;
  }
}
