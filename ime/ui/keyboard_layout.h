// The soft keyboard's layout: 61 keys of a 240 x 80 picture in five rows of
// 16 pixels. One table drives the hit test, the key strokes and the picture
// drawn by tools/resdraw, so a changed rectangle changes all three.
#pragma once

#include <cstdint>

#include "ime/ui/key_stroke.h"

struct KeyRect {
  int16_t x;
  int16_t y;
  uint8_t width;
  uint8_t height;
};

const int kKeyCount = 61;
const int kKeyboardWidth = 240;
const int kKeyboardHeight = 80;

extern const KeyRect kKeyRects[kKeyCount];
extern const KeyStroke kKeyStrokes[kKeyCount];
// The label each key shows on the picture, UTF-8.
extern const char* const kKeyLabels[kKeyCount];
