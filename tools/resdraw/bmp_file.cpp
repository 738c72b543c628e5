/*
 * Turns a Canvas into the bytes of a BMP file and writes them to disk. EncodeBmp builds the whole
 * file in memory, headers first and then the pixels, and WriteBmpFile saves that buffer in one
 * write. The sizes in the headers are computed before any pixel is stored, so they must agree with
 * what the pixel loop appends.
 */
#include "tools/resdraw/bmp_file.h"

#include <cstdio>

// BMP fields are little-endian: the low byte goes first, whatever the byte order of the machine
// running the tool.
static void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

static void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::vector<uint8_t> EncodeBmp(const Canvas& picture) {
  const uint32_t kFileHeaderSize = 14;
  const uint32_t kInfoHeaderSize = 40;
  const uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch
  // Rounds the row up to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives
  // 16.
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.width()) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(picture.height());
  const uint32_t offset = kFileHeaderSize + kInfoHeaderSize;

  std::vector<uint8_t> out;
  out.reserve(offset + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageBytes);
  Put32(out, 0);  // reserved
  Put32(out, offset);

  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<uint32_t>(picture.width()));
  Put32(out, static_cast<uint32_t>(picture.height()));  // positive: bottom-up
  Put16(out, 1);                                        // planes
  Put16(out, 24);                                       // bits per pixel
  Put32(out, 0);                                        // BI_RGB
  Put32(out, imageBytes);
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, 0);  // colours used
  Put32(out, 0);  // important colours

  for (int y = picture.height() - 1; y >= 0; --y) {
    uint32_t written = 0;
    for (int x = 0; x < picture.width(); ++x) {
      Rgb c = picture.At(x, y);
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
      written += 3;
    }
    // Pads with zeros up to rowBytes, so that the next row starts where readers compute it.
    for (; written < rowBytes; ++written) out.push_back(0);
  }
  return out;
}

bool WriteBmpFile(const std::string& path, const Canvas& picture) {
  std::vector<uint8_t> bytes = EncodeBmp(picture);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered bytes may reach the disk only on closing, so a failed close also counts as a failed
  // write.
  if (std::fclose(f) != 0) ok = false;
  return ok;
}
