// The input method's icons on the panel host's button: bitmap 180 (16 x 16)
// and bitmap 181 (32 x 16: the icon followed by a 3 x 3 grid of keys). Pixels
// of palette::kTransparent become transparent in the image lists, and only
// the background has that colour.
#pragma once

#include <string>

#include "tools/resdraw/canvas.h"
#include "tools/resdraw/drawing.h"

const int kNarrowIconSize = 16;
const int kWideIconWidth = 32;
const int kWideIconHeight = 16;

bool DrawNarrowIcon(const PictureFonts& fonts, Canvas* out, std::string* error);
bool DrawWideIcon(const PictureFonts& fonts, Canvas* out, std::string* error);
