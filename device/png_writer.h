// A small PNG encoder: 8-bit RGB, no filtering, the image data in stored
// (uncompressed) deflate blocks. Enough for screenshots of a 480 x 640 screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler = 1);

// Encodes width x height pixels of rgb (3 bytes a pixel, rows top-down).
// Returns an empty vector when a size is not positive or rgb is too short.
std::vector<uint8_t> EncodePng(const uint8_t* rgb, size_t rgbSize, int width, int height);
