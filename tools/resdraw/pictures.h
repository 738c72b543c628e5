// Every bitmap resource of TekaCE by its resource id.
#pragma once

#include <string>

#include "tools/resdraw/canvas.h"
#include "tools/resdraw/drawing.h"

const int kPictureIds[] = {101, 107, 108, 109, 111, 180, 181};
const int kPictureCount = sizeof kPictureIds / sizeof kPictureIds[0];

// Draws the bitmap with this resource id; false with *error set for an
// unknown id or a drawing failure.
bool DrawPicture(const PictureFonts& fonts, int id, Canvas* out, std::string* error);

// The file name the build gives the bitmap: "bitmap101.bmp".
std::string PictureFileName(int id);
