// The screenshot encoder: a reader of stored-block PNG files checks that
// what it writes is a valid file carrying exactly the given pixels.
#include "device/png_writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// PNG numbers are big-endian. The casts come before the shifts so that a high top byte does not
// shift into the sign bit of an int.
uint32_t Big32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

// An empty error means success; after an error the other members may be only partly filled.
struct Decoded {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::string error;
};

// Walks the chunks (checking each CRC), inflates stored blocks and removes
// the filter bytes.
Decoded Decode(const std::vector<uint8_t>& png) {
  // The failure returns below use the comma operator: they set d.error and then return d.
  Decoded d;
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || memcmp(png.data(), signature, 8) != 0) return d.error = "signature", d;
  std::vector<uint8_t> zlib;
  size_t at = 8;
  bool ended = false;
  // A chunk is 12 bytes besides its data: length, type and CRC, four each.
  while (at + 12 <= png.size()) {
    uint32_t length = Big32(&png[at]);
    if (at + 12 + length > png.size()) return d.error = "chunk overruns", d;
    std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
    // The CRC covers the type and the data but not the length field.
    if (Crc32(&png[at + 4], 4 + length) != Big32(&png[at + 8 + length])) return d.error = "crc of " + type, d;
    const uint8_t* data = &png[at + 8];
    if (type == "IHDR") {
      d.width = int(Big32(data));
      d.height = int(Big32(data + 4));
      if (data[8] != 8 || data[9] != 2) return d.error = "not 8-bit RGB", d;
    } else if (type == "IDAT") {
      // The data of the IDAT chunks form one zlib stream, so they are joined before being read.
      zlib.insert(zlib.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended || at != png.size()) return d.error = "no IEND at the end", d;
  // Six bytes are the least: a two-byte header and a four-byte Adler-32. The header read as a
  // big-endian number must divide by 31, as 0x7801 = 30721 = 31 * 991 does.
  if (zlib.size() < 6 || ((zlib[0] << 8) | zlib[1]) % 31 != 0) return d.error = "zlib header", d;
  std::vector<uint8_t> raw;
  size_t p = 2;
  for (;;) {
    if (p + 5 > zlib.size()) return d.error = "block header", d;
    uint8_t final = zlib[p] & 1;
    // Bit 0 marks the last block and the next two bits give its type, 0 for stored. Requiring the
    // whole rest to be zero also checks the padding bits.
    if ((zlib[p] >> 1) != 0) return d.error = "not a stored block", d;
    // Stored-block lengths are little-endian, unlike the PNG fields, and are followed by their
    // complement.
    uint16_t len = uint16_t(zlib[p + 1] | (zlib[p + 2] << 8));
    uint16_t nlen = uint16_t(zlib[p + 3] | (zlib[p + 4] << 8));
    if (uint16_t(~len) != nlen) return d.error = "LEN/NLEN", d;
    p += 5;
    raw.insert(raw.end(), zlib.begin() + p, zlib.begin() + p + len);
    p += len;
    if (final) break;
  }
  // The Adler-32 is taken over the unpacked bytes, filter bytes included, and must be the last
  // thing in the stream.
  if (p + 4 != zlib.size() || Big32(&zlib[p]) != Adler32(raw.data(), raw.size())) return d.error = "adler", d;
  // Each scan line is a filter byte and three bytes a pixel: 601 bytes at width 200, or 120200 for
  // 200 lines, more than the 65535 one stored block can hold.
  size_t row = size_t(d.width) * 3;
  if (raw.size() != (row + 1) * d.height) return d.error = "size of the scan lines", d;
  for (int y = 0; y < d.height; ++y) {
    if (raw[y * (row + 1)] != 0) return d.error = "filter", d;
    d.rgb.insert(d.rgb.end(), raw.begin() + y * (row + 1) + 1, raw.begin() + (y + 1) * (row + 1));
  }
  return d;
}

TEST(PngWriterTest, ChecksumsMatchPublishedValues) {
  const uint8_t iend[] = {'I', 'E', 'N', 'D'};
  EXPECT_EQ(Crc32(iend, 4), 0xAE426082u);
  const char* wiki = "Wikipedia";
  EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>(wiki), 9), 0x11E60398u);
}

TEST(PngWriterTest, SmallAndMultiBlockImagesRoundTrip) {
  for (int size : {1, 3, 200}) {  // 200 x 200 needs several stored blocks
    std::vector<uint8_t> rgb(size_t(size) * size * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 + i / 3);
    Decoded d = Decode(EncodePng(rgb.data(), rgb.size(), size, size));
    ASSERT_EQ(d.error, "") << size;
    EXPECT_EQ(d.width, size);
    EXPECT_EQ(d.height, size);
    EXPECT_EQ(d.rgb, rgb);
  }
}

TEST(PngWriterTest, BadSizesGiveNothing) {
  std::vector<uint8_t> rgb(12);
  EXPECT_TRUE(EncodePng(rgb.data(), rgb.size(), 0, 1).empty());
  EXPECT_TRUE(EncodePng(rgb.data(), rgb.size(), 2, 3).empty());  // needs 18 bytes
  // 2 x 2 needs exactly the 12 bytes claimed, so only the null pointer can be the reason for
  // refusal.
  EXPECT_TRUE(EncodePng(nullptr, 12, 2, 2).empty());
}

}  // namespace
