// Pixels of the screen and of bitmaps, and PNG files of them.
#pragma once

#include <windows.h>

#include "device/picture_compare.h"

// The whole screen. Returns false when it cannot be read.
bool CaptureScreen(Picture* picture);
// The pixels of a bitmap. Returns false for a null or unreadable bitmap.
bool PictureOfBitmap(HBITMAP bitmap, Picture* picture);
// Writes the picture as PNG; false when the file cannot be written.
bool SavePng(const Picture& picture, const wchar_t* path);
