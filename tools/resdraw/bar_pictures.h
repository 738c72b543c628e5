// The candidate bar's pictures: bitmap 107 (the bar's background with its
// five buttons at kBarButtonLayout) and the alternative button faces 108,
// 109 and 111, which the bar stretches over a button.
#pragma once

#include <string>

#include "tools/resdraw/canvas.h"
#include "tools/resdraw/drawing.h"

const int kBarPictureWidth = 200;
const int kBarPictureHeight = 38;

enum class BarFace {
  kModeChinese,    // 中
  kModeEnglish,    // 英 (bitmap 111)
  kHelp,           // ?
  kKeyboard,       // a small keyboard
  kKeyboardOff,    // the same keyboard greyed (bitmap 109)
  kPunctWestern,   // ". ,"
  kPunctChinese,   // "。，" (bitmap 108)
  kClose,          // a cross
};

// Draws one button of the bar's button size with its top-left at (x, y).
bool DrawBarButton(const PictureFonts& fonts, BarFace face, int x, int y, Canvas* picture, std::string* error);
// Bitmap 107.
bool DrawBarBackground(const PictureFonts& fonts, Canvas* out, std::string* error);
// A face picture of exactly one button's size.
bool DrawBarFace(const PictureFonts& fonts, BarFace face, Canvas* out, std::string* error);
