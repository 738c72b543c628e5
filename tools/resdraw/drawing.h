// What the pictures share: the fonts they draw text with and the shape of a key.
#pragma once

#include <string>
#include <vector>

#include "tools/resdraw/canvas.h"
#include "tools/resdraw/glyph_renderer.h"

struct PictureFonts {
  GlyphRenderer* latin;  // antialiased outlines, for Latin labels
  GlyphRenderer* hanzi;  // the face with bitmap strikes, crisp Chinese characters at small sizes
};

// Draws the region marked in mask (one flag per pixel of picture, row by
// row) as one key: a 1-pixel border on every pixel next to the outside of the
// region and the face inside. With roundCorners, pixels with the outside on
// two adjacent sides (the outer corners) keep the colour they had.
void DrawKeyShape(Canvas* picture, const std::vector<bool>& mask, Rgb face, Rgb border, bool roundCorners);

// DrawKeyShape of one rectangle.
void DrawKeyRect(Canvas* picture, int x, int y, int width, int height, Rgb face, Rgb border, bool roundCorners);

// Draws a label centred in box: from the face with bitmap strikes at its
// strike size where the label fits, else antialiased at the largest size from
// 11 down to 6 pixels that fits. False with *error set when a character has
// no glyph or the label fits no size.
bool DrawLabel(const PictureFonts& fonts, Canvas* picture, const TextBox& box, const char* utf8, Rgb ink,
               std::string* error);

// Sets the pixels marked '#' of a small pattern of rows, top-left at (x, y).
void DrawPattern(Canvas* picture, int x, int y, const char* const* rows, int rowCount, Rgb ink);
