/*
 * Draws the candidate bar's pictures from the rectangles in kBarButtonLayout. Both public picture
 * functions draw on a local Canvas through DrawBarButton and copy it to *out only after success,
 * so a failure leaves *out as it was. DrawBarButton paints the key shape first and then puts
 * either a character label or a fixed pixel pattern on top. Only labels use the fonts and can
 * fail.
 */
#include "tools/resdraw/bar_pictures.h"

#include "ime/engine/module_values.h"
#include "tools/resdraw/palette.h"

namespace {

// Every button has the size of the mode button.
int ButtonWidth() { return kBarButtonLayout[kBarMode].right - kBarButtonLayout[kBarMode].left; }
int ButtonHeight() { return kBarButtonLayout[kBarMode].bottom - kBarButtonLayout[kBarMode].top; }

// Pixel patterns, drawn at the top-left of a button's inside (its size less the border).
const char* const kKeyboardPattern[] = {
    "",
    "",
    "",
    "###########",
    "#.........#",
    "#.#.#.#.#.#",
    "#.........#",
    "#.#.###.#.#",
    "#.........#",
    "###########",
};
// The empty leading strings count as rows, so they place the marks vertically: here the dots start
// at row 7 of the inside. Removing one moves the whole pattern up by a pixel.
const char* const kWesternPunctPattern[] = {
    "", "", "", "", "", "", "",
    "   ##   ##",
    "   ##   ##",
    "         #",
    "        #",
};
const char* const kChinesePunctPattern[] = {
    "", "", "", "", "", "",
    " .###.",
    " #...#   ##",
    " #...#   ##",
    " #...#    #",
    " .###.   #",
};
const char* const kCrossPattern[] = {
    "",
    "",
    "  ##     ##",
    "   ##   ##",
    "    ## ##",
    "     ###",
    "    ## ##",
    "   ##   ##",
    "  ##     ##",
};

// Taking the table by reference to an array lets the compiler deduce N, so the row count passed on
// follows the table when rows are added or removed.
template <int N>
void Pattern(Canvas* picture, int x, int y, const char* const (&rows)[N], Rgb ink) {
  DrawPattern(picture, x, y, rows, N, ink);
}

}  // namespace

// The button is painted before its label is tried, so on failure the picture already holds an
// unlabelled button. Callers must discard it then.
bool DrawBarButton(const PictureFonts& fonts, BarFace face, int x, int y, Canvas* picture, std::string* error) {
  const int w = ButtonWidth();
  const int h = ButtonHeight();
  DrawKeyRect(picture, x, y, w, h, palette::kButtonFace, palette::kButtonBorder, true);
  // The inside, less the border; patterns are laid out on it.
  const int ix = x + 1, iy = y + 1;
  const TextBox inside{ix, iy, w - 2, h - 2};
  const char* text = nullptr;
  Rgb ink = palette::kButtonInk;
  switch (face) {
    case BarFace::kModeChinese:
      text = "中", ink = palette::kChineseInk;
      break;
    case BarFace::kModeEnglish:
      text = "英", ink = palette::kEnglishInk;
      break;
    case BarFace::kHelp:
      text = "?";
      break;
    case BarFace::kKeyboard:
      // The extra pixel moves this 11-column pattern off the border, as its own outline starts in
      // column 0. The other patterns carry their left margin in their rows.
      Pattern(picture, ix + 1, iy, kKeyboardPattern, palette::kButtonInk);
      break;
    case BarFace::kKeyboardOff:
      Pattern(picture, ix + 1, iy, kKeyboardPattern, palette::kDisabledInk);
      break;
    case BarFace::kPunctWestern:
      Pattern(picture, ix, iy, kWesternPunctPattern, palette::kButtonInk);
      break;
    case BarFace::kPunctChinese:
      Pattern(picture, ix, iy, kChinesePunctPattern, palette::kButtonInk);
      break;
    case BarFace::kClose:
      Pattern(picture, ix, iy, kCrossPattern, palette::kCloseInk);
      break;
  }
  // Pattern faces leave text null and succeed here without touching fonts or *error.
  return !text || DrawLabel(fonts, picture, inside, text, ink, error);
}

bool DrawBarBackground(const PictureFonts& fonts, Canvas* out, std::string* error) {
  // Entry i is drawn at kBarButtonLayout[i], so the order here must follow that table.
  static const BarFace kFaces[kBarButtonCount] = {BarFace::kModeChinese, BarFace::kHelp, BarFace::kKeyboard,
                                                  BarFace::kPunctWestern, BarFace::kClose};
  Canvas picture(kBarPictureWidth, kBarPictureHeight, palette::kBarBackground);
  // Only left and top of each layout entry are used; the size comes from the mode button's entry.
  for (int i = 0; i < kBarButtonCount; ++i)
    if (!DrawBarButton(fonts, kFaces[i], kBarButtonLayout[i].left, kBarButtonLayout[i].top, &picture, error))
      return false;
  *out = picture;
  return true;
}

bool DrawBarFace(const PictureFonts& fonts, BarFace face, Canvas* out, std::string* error) {
  // The canvas is filled with the bar's background because the rounded key leaves its four corner
  // pixels undrawn, and they must match the bar.
  Canvas picture(ButtonWidth(), ButtonHeight(), palette::kBarBackground);
  if (!DrawBarButton(fonts, face, 0, 0, &picture, error)) return false;
  *out = picture;
  return true;
}
