// Pictures as plain RGB pixels, and the comparison of a screen area with a
// bitmap the input method draws (enlarged by the display scale).
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top-down

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  const uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<size_t>(y) * width + x) * 3; }
};

struct CompareResult {
  int compared = 0;  // pixels looked at
  int matched = 0;   // of those, within the tolerance in every channel
};

// Compares the screen pixels of the area whose top-left is (left, top) with
// the picture, each of whose pixels covers scale x scale screen pixels.
// Screen pixels inside an excluded rectangle, or outside the screen, are not
// compared.
CompareResult ComparePicture(const Picture& screen, int left, int top, const Picture& picture, int scale,
                             const RECT* excluded, int excludedCount, int tolerance);

// The share of matched pixels, 0 when nothing was compared.
double MatchRatio(const CompareResult& result);
