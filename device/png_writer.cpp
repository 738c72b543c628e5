/*
 * Builds a PNG file in memory from RGB rows without compressing them. EncodePng puts a filter byte
 * before each row, wraps the result in a zlib stream of stored blocks, and emits the header, data
 * and end chunks through PutChunk. Two checksums are involved: Adler32 covers the raw rows inside
 * the zlib stream, and Crc32 covers the type and data of each chunk.
 */
#include "device/png_writer.h"

namespace {

const size_t kStoredBlockMax = 65535;

void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 24));
  out.push_back(static_cast<uint8_t>(value >> 16));
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}

// Appends length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(out.data() + typeAt, 4 + data.size()));
}

}  // namespace

// The value is inverted on entry and on return, so a previous result can be passed as crc to
// continue over further data. The table is filled on the first call.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  static uint32_t table[256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    ready = true;
  }
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// The low half sums the bytes and the high half sums the running sums, both modulo 65521. Starting
// from 1 makes the length of a run of zero bytes count too.
uint32_t Adler32(const uint8_t* data, size_t size, uint32_t adler) {
  uint32_t a = adler & 0xFFFF;
  uint32_t b = adler >> 16;
  for (size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> EncodePng(const uint8_t* rgb, size_t rgbSize, int width, int height) {
  std::vector<uint8_t> png;
  if (width <= 0 || height <= 0 || rgb == nullptr) return png;
  size_t row = static_cast<size_t>(width) * 3;
  if (rgbSize < row * static_cast<size_t>(height)) return png;

  // Raw scan lines, each with filter type 0 in front.
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * height);
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgb + y * row, rgb + (y + 1) * row);
  }

  // zlib stream: header (deflate, 32 K window, no dictionary), stored blocks, Adler-32.
  std::vector<uint8_t> zlib = {0x78, 0x01};
  size_t at = 0;
  // A stored block's length field has 16 bits, so longer data is split. A 480 x 640 picture gives
  // 1441 * 640 = 922240 raw bytes: 14 full blocks and a last one of 4750.
  do {
    size_t length = raw.size() - at;
    if (length > kStoredBlockMax) length = kStoredBlockMax;
    bool last = at + length == raw.size();
    // The low bit marks the final block and the type bits stay 0 for stored. The length follows
    // low byte first, then its complement, unlike the big-endian numbers elsewhere in the file.
    zlib.push_back(last ? 1 : 0);
    zlib.push_back(static_cast<uint8_t>(length));
    zlib.push_back(static_cast<uint8_t>(length >> 8));
    zlib.push_back(static_cast<uint8_t>(~length));
    zlib.push_back(static_cast<uint8_t>(~length >> 8));
    zlib.insert(zlib.end(), raw.begin() + at, raw.begin() + at + length);
    at += length;
  } while (at < raw.size());
  PutBig32(zlib, Adler32(raw.data(), raw.size()));

  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  png.insert(png.end(), signature, signature + 8);
  std::vector<uint8_t> header;
  PutBig32(header, static_cast<uint32_t>(width));
  PutBig32(header, static_cast<uint32_t>(height));
  header.push_back(8);  // bits per sample
  header.push_back(2);  // colour type RGB
  header.push_back(0);  // deflate
  header.push_back(0);  // adaptive filtering
  header.push_back(0);  // no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", {});
  return png;
}
