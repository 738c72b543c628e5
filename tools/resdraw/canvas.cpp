/*
 * Stores pixels row by row in one vector and clips drawing at the picture's edges. The filling,
 * pasting and blending methods all write through Set, whose bounds check is what lets shapes cross
 * an edge.
 */
#include "tools/resdraw/canvas.h"

// Negative sizes become 0, which gives an empty picture on which each Set is ignored.
Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width < 0 ? 0 : width),
      height_(height < 0 ? 0 : height),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

Rgb Canvas::At(int x, int y) const {
  if (!Contains(x, y)) return Rgb{0, 0, 0};
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::Set(int x, int y, Rgb colour) {
  if (Contains(x, y)) pixels_[static_cast<size_t>(y) * width_ + x] = colour;
}

// Adding 127 rounds to the nearest value: 200 under 100 at coverage 64 gives (38200 + 6400 + 127)
// / 255 = 175, where plain division gives 174. Coverage must not exceed 255, or the unsigned
// subtraction wraps.
static uint8_t Mix(uint8_t under, uint8_t over, unsigned coverage) {
  return static_cast<uint8_t>((under * (255 - coverage) + over * coverage + 127) / 255);
}

void Canvas::Blend(int x, int y, Rgb colour, uint8_t coverage) {
  if (!Contains(x, y) || coverage == 0) return;
  Rgb under = At(x, y);
  Set(x, y, Rgb{Mix(under.r, colour.r, coverage), Mix(under.g, colour.g, coverage), Mix(under.b, colour.b, coverage)});
}

void Canvas::FillRect(int x, int y, int width, int height, Rgb colour) {
  for (int py = y; py < y + height; ++py)
    for (int px = x; px < x + width; ++px) Set(px, py, colour);
}

void Canvas::Paste(const Canvas& source, int x, int y) {
  for (int py = 0; py < source.height(); ++py)
    for (int px = 0; px < source.width(); ++px) Set(x + px, y + py, source.At(px, py));
}
