/*
 * Draws keys, pixel patterns and labels on a Canvas. DrawKeyRect marks its rectangle in a mask and
 * leaves the drawing to DrawKeyShape, which picks border, face or nothing for a pixel by looking
 * at its four neighbours.
 */
#include "tools/resdraw/drawing.h"

#include <cstring>

// The mask must hold width times height flags of the picture. Places beyond the picture count as
// outside, so a key cut off by the edge gets its border along that edge.
void DrawKeyShape(Canvas* picture, const std::vector<bool>& mask, Rgb face, Rgb border, bool roundCorners) {
  const int w = picture->width();
  const int h = picture->height();
  auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && mask[static_cast<size_t>(y) * w + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!inside(x, y)) continue;
      bool left = !inside(x - 1, y), right = !inside(x + 1, y), up = !inside(x, y - 1), down = !inside(x, y + 1);
      // An inner corner of an L-shaped region has all four neighbours inside, so it is not skipped
      // and takes the face colour.
      if (roundCorners && ((left || right) && (up || down))) continue;
      picture->Set(x, y, (left || right || up || down) ? border : face);
    }
}

void DrawKeyRect(Canvas* picture, int x, int y, int width, int height, Rgb face, Rgb border, bool roundCorners) {
  std::vector<bool> mask(static_cast<size_t>(picture->width()) * picture->height(), false);
  for (int py = y; py < y + height; ++py)
    for (int px = x; px < x + width; ++px)
      if (picture->Contains(px, py)) mask[static_cast<size_t>(py) * picture->width() + px] = true;
  DrawKeyShape(picture, mask, face, border, roundCorners);
}

void DrawPattern(Canvas* picture, int x, int y, const char* const* rows, int rowCount, Rgb ink) {
  for (int r = 0; r < rowCount; ++r) {
    // Rows may differ in length. Characters other than '#' leave the pixel below as it is.
    int len = static_cast<int>(std::strlen(rows[r]));
    for (int c = 0; c < len; ++c)
      if (rows[r][c] == '#') picture->Set(x + c, y + r, ink);
  }
}

bool DrawLabel(const PictureFonts& fonts, Canvas* picture, const TextBox& box, const char* utf8, Rgb ink,
               std::string* error) {
  const int kStrikeSize = 12;
  // Tries the strike face at exactly 12 pixels. A failed attempt leaves the picture unchanged, so
  // the second face can start over; its message is dropped, and *error tells only why the latin
  // face failed.
  if (fonts.hanzi->DrawCentred(picture, box, utf8, kStrikeSize, kStrikeSize, ink)) return true;
  if (fonts.latin->DrawCentred(picture, box, utf8, 11, 6, ink)) return true;
  *error = fonts.latin->error();
  return false;
}
