/*
 * Walks the enlarged picture pixel by pixel over the screen and counts how many compared pixels
 * agree; MatchRatio turns the counts into a share.
 */
#include "device/picture_compare.h"

#include <cstdlib>

namespace {

bool InsideAny(int x, int y, const RECT* rects, int count) {
  for (int i = 0; i < count; ++i) {
    if (x >= rects[i].left && x < rects[i].right && y >= rects[i].top && y < rects[i].bottom) return true;
  }
  return false;
}

// The limit is inclusive for each channel: with tolerance 8, 100 against 108 passes and 100
// against 109 fails.
bool Close(const uint8_t* a, const uint8_t* b, int tolerance) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int(a[c]) - int(b[c])) > tolerance) return false;
  }
  return true;
}

}  // namespace

CompareResult ComparePicture(const Picture& screen, int left, int top, const Picture& picture, int scale,
                             const RECT* excluded, int excludedCount, int tolerance) {
  CompareResult result;
  if (scale < 1) scale = 1;
  for (int py = 0; py < picture.height * scale; ++py) {
    for (int px = 0; px < picture.width * scale; ++px) {
      int sx = left + px;
      int sy = top + py;
      if (!screen.Contains(sx, sy) || InsideAny(sx, sy, excluded, excludedCount)) continue;
      ++result.compared;
      // Integer division maps a screen pixel back to its picture pixel: at scale 2, px 4 and 5
      // both read column 2.
      if (Close(screen.At(sx, sy), picture.At(px / scale, py / scale), tolerance)) ++result.matched;
    }
  }
  return result;
}

double MatchRatio(const CompareResult& result) {
  // Besides avoiding a division by zero, this keeps a fully covered or off-screen area from
  // counting as a match.
  if (result.compared == 0) return 0.0;
  return static_cast<double>(result.matched) / result.compared;
}
