/*
 * Maps a resource id to the function that draws its bitmap and to its file name. Results and
 * *error come straight from the chosen function.
 */
#include "tools/resdraw/pictures.h"

#include "tools/resdraw/bar_pictures.h"
#include "tools/resdraw/icon_pictures.h"
#include "tools/resdraw/keyboard_picture.h"

bool DrawPicture(const PictureFonts& fonts, int id, Canvas* out, std::string* error) {
  switch (id) {
    case 101:
      return DrawKeyboard(fonts, out, error);
    case 107:
      return DrawBarBackground(fonts, out, error);
    case 108:
      return DrawBarFace(fonts, BarFace::kPunctChinese, out, error);
    case 109:
      return DrawBarFace(fonts, BarFace::kKeyboardOff, out, error);
    case 111:
      return DrawBarFace(fonts, BarFace::kModeEnglish, out, error);
    case 180:
      return DrawNarrowIcon(fonts, out, error);
    case 181:
      return DrawWideIcon(fonts, out, error);
    // An id added to kPictureIds without a case above ends here, and the tool then stops with exit
    // code 1.
    default:
      *error = "no bitmap has the id " + std::to_string(id);
      return false;
  }
}

std::string PictureFileName(int id) { return "bitmap" + std::to_string(id) + ".bmp"; }
