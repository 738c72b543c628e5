// A picture in memory: 24-bit colours, top row first. Drawing outside the
// picture is ignored, so callers can draw shapes that cross its edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
  uint8_t r, g, b;
};

inline bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
inline bool operator!=(const Rgb& a, const Rgb& b) { return !(a == b); }

class Canvas {
 public:
  Canvas(int width, int height, Rgb fill);

  int width() const { return width_; }
  int height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Colour at a point; black outside the picture.
  Rgb At(int x, int y) const;
  void Set(int x, int y, Rgb colour);
  // Mixes colour over the pixel with coverage 0 (nothing) to 255 (all).
  void Blend(int x, int y, Rgb colour, uint8_t coverage);
  void FillRect(int x, int y, int width, int height, Rgb colour);
  // Copies another picture with its top-left corner at (x, y).
  void Paste(const Canvas& source, int x, int y);

 private:
  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};
