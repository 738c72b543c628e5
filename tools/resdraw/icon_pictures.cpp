#include "tools/resdraw/icon_pictures.h"

#include "tools/resdraw/palette.h"

bool DrawNarrowIcon(const PictureFonts& fonts, Canvas* out, std::string* error) {
  Canvas picture(kNarrowIconSize, kNarrowIconSize, palette::kTransparent);
  // A square with its outer corners cut, in one colour: its edge is not
  // antialiased, so no pixel comes near the mask colour.
  DrawKeyRect(&picture, 0, 0, kNarrowIconSize, kNarrowIconSize, palette::kIconSquare, palette::kIconSquare, true);
  TextBox box{1, 1, kNarrowIconSize - 2, kNarrowIconSize - 2};
  if (!fonts.hanzi->DrawCentred(&picture, box, "拼", 14, 10, palette::kIconInk)) {
    *error = fonts.hanzi->error();
    return false;
  }
  *out = picture;
  return true;
}

bool DrawWideIcon(const PictureFonts& fonts, Canvas* out, std::string* error) {
  Canvas icon(1, 1, palette::kTransparent);
  if (!DrawNarrowIcon(fonts, &icon, error)) return false;
  Canvas picture(kWideIconWidth, kWideIconHeight, palette::kTransparent);
  picture.Paste(icon, 0, 0);
  // Nine keys of 4 x 4 with 1-pixel gaps, centred in the right half.
  const int kKey = 4, kGap = 1;
  const int grid = 3 * kKey + 2 * kGap;
  const int left = kNarrowIconSize + (kWideIconWidth - kNarrowIconSize - grid) / 2;
  const int top = (kWideIconHeight - grid) / 2;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      DrawKeyRect(&picture, left + col * (kKey + kGap), top + row * (kKey + kGap), kKey, kKey,
                  palette::kGridKeyFace, palette::kGridKeyBorder, false);
  *out = picture;
  return true;
}
