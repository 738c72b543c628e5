// Device-independent bitmap files as the resource compiler takes them:
// BITMAPFILEHEADER, BITMAPINFOHEADER (40 bytes), uncompressed 24-bit pixels
// in blue-green-red order, bottom row first, each row padded to 4 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/resdraw/canvas.h"

std::vector<uint8_t> EncodeBmp(const Canvas& picture);
// Writes the encoded picture; false (with errno set) when the file cannot be written.
bool WriteBmpFile(const std::string& path, const Canvas& picture);
