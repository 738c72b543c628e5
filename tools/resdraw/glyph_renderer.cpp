/*
 * Lays out and draws short UTF-8 labels with FreeType. DrawCentred tries sizes from large to
 * small; for each one LayOut decodes the text, renders the glyphs into coverage maps and measures
 * their common ink bounds. Once the ink fits the box, the maps are blended onto the picture, which
 * is not touched before that. Open must succeed first, and error_ holds the latest failure, since
 * success does not clear it.
 */
#include "tools/resdraw/glyph_renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct PlacedGlyph {
  int left, top;  // top-left of the glyph's bitmap, relative to pen origin and baseline
  int width, rows;
  std::vector<uint8_t> coverage;
};

// Decodes one UTF-8 sequence; returns 0 at the end or on a malformed byte.
unsigned NextCodePoint(const char*& p) {
  // Read as unsigned bytes, since a plain char may be signed and the comparison with 0x80 would
  // then go wrong.
  const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
  if (*s == 0) return 0;
  unsigned cp;
  int extra;
  if (s[0] < 0x80) {
    cp = s[0];
    extra = 0;
  } else if ((s[0] & 0xE0) == 0xC0) {
    cp = s[0] & 0x1F;
    extra = 1;
  } else if ((s[0] & 0xF0) == 0xE0) {
    cp = s[0] & 0x0F;
    extra = 2;
  } else if ((s[0] & 0xF8) == 0xF0) {
    cp = s[0] & 0x07;
    extra = 3;
  } else {
    return 0;
  }
  for (int i = 1; i <= extra; ++i) {
    // The terminating zero fails this test too, so a cut-off sequence is not read past its end. p
    // stays where it was, which lets LayOut tell bad text from the end.
    if ((s[i] & 0xC0) != 0x80) return 0;
    // Each further byte adds 6 bits: E4 B8 AD goes from 4 to 138 to 4E2D in hexadecimal, the
    // character 中.
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  p += extra + 1;
  return cp;
}

}  // namespace

struct GlyphRenderer::Layout {
  std::vector<PlacedGlyph> glyphs;
  bool asciiOnly = true;
  // The extreme starting values let the first ink pixel set all four bounds. If there is no ink,
  // inkRight stays below inkLeft, which DrawCentred tests.
  int inkLeft = INT_MAX, inkTop = INT_MAX, inkRight = INT_MIN, inkBottom = INT_MIN;  // pen origin at (0, 0) baseline
  int capTop = 0;  // top of a capital H, negative above the baseline
};

GlyphRenderer::~GlyphRenderer() {
  // The face belongs to the library, so it must be released first.
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

bool GlyphRenderer::Open(const std::string& fontPath, int faceIndex, bool useStrikes) {
  if (!library_ && FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    error_ = "FreeType could not be initialised";
    return false;
  }
  // Opening again replaces the face and keeps the library. After a failure face_ is null, and
  // DrawCentred then reports that no font is open.
  if (face_) {
    FT_Done_Face(face_);
    face_ = nullptr;
  }
  if (FT_New_Face(library_, fontPath.c_str(), faceIndex, &face_) != 0) {
    face_ = nullptr;
    error_ = "cannot open face " + std::to_string(faceIndex) + " of font " + fontPath;
    return false;
  }
  useStrikes_ = useStrikes;
  return true;
}

// Antialiased strokes of a pixel or less look washed out on a light key;
// raising the coverage (gamma 0.6) gives them the weight of the strike glyphs.
static uint8_t Darken(unsigned coverage) {
  // The ends stay fixed at 0 and 255, while a coverage of 64 rises to 111.
  return static_cast<uint8_t>(std::lround(255.0 * std::pow(coverage / 255.0, 0.6)));
}

// Renders one glyph at the current size into a coverage map.
static bool RenderGlyph(FT_Face face, unsigned glyphIndex, bool useStrikes, PlacedGlyph* out, int* advance) {
  FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT;
  // Without this flag FreeType may return an embedded bitmap instead of the outline.
  if (!useStrikes) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face, glyphIndex, flags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  out->left = slot->bitmap_left;
  // FreeType counts bitmap_top upwards from the baseline, while picture rows count downwards.
  out->top = -slot->bitmap_top;
  out->width = static_cast<int>(bm.width);
  out->rows = static_cast<int>(bm.rows);
  out->coverage.assign(static_cast<size_t>(out->width) * out->rows, 0);
  for (int y = 0; y < out->rows; ++y) {
    // Rows are pitch bytes apart, which can differ from the width because of padding or packed
    // bits.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < out->width; ++x) {
      uint8_t c;
      // Strikes can hold one bit per pixel, highest bit first: x = 10 is bit 0x20 of byte 1. They
      // are fully on or off, so they skip Darken.
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        c = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
        c = Darken(bm.num_grays == 256 ? row[x] : row[x] * 255 / (bm.num_grays - 1));
      else
        return false;
      out->coverage[static_cast<size_t>(y) * out->width + x] = c;
    }
  }
  *advance = static_cast<int>((slot->advance.x + 32) >> 6);
  return true;
}

bool GlyphRenderer::LayOut(const char* utf8, int size, Layout* layout) {
  if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0) {
    error_ = "the font has no size " + std::to_string(size);
    return false;
  }
  int pen = 0;
  const char* p = utf8;
  while (unsigned cp = NextCodePoint(p)) {
    unsigned index = FT_Get_Char_Index(face_, cp);
    // FreeType returns index 0 for a character the font lacks.
    if (index == 0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "the font has no glyph for U+%04X in \"%s\"", cp, utf8);
      error_ = buf;
      return false;
    }
    if (cp >= 0x80) layout->asciiOnly = false;
    PlacedGlyph g;
    int advance = 0;
    if (!RenderGlyph(face_, index, useStrikes_, &g, &advance)) {
      error_ = "cannot render a glyph of \"" + std::string(utf8) + "\"";
      return false;
    }
    g.left += pen;
    if (g.width > 0 && g.rows > 0) {
      for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x) {
          // Empty margins of a glyph's bitmap are left out, so centring goes by visible ink.
          if (g.coverage[static_cast<size_t>(y) * g.width + x] == 0) continue;
          if (g.left + x < layout->inkLeft) layout->inkLeft = g.left + x;
          if (g.left + x > layout->inkRight) layout->inkRight = g.left + x;
          if (g.top + y < layout->inkTop) layout->inkTop = g.top + y;
          if (g.top + y > layout->inkBottom) layout->inkBottom = g.top + y;
        }
    }
    layout->glyphs.push_back(std::move(g));
    // The advance was rounded from 64ths of a pixel: 416 becomes (416 + 32) >> 6 = 7.
    pen += advance;
  }
  if (*p != 0) {
    error_ = "malformed UTF-8 in a label";
    return false;
  }
  // The capital height fixes a common baseline for Latin labels.
  PlacedGlyph h;
  int advance = 0;
  unsigned hIndex = FT_Get_Char_Index(face_, 'H');
  layout->capTop = 0;
  // Rendering H reuses the face's glyph slot, which does no harm as the label's coverage has been
  // copied. Without an H, capTop stays 0 and DrawCentred centres by ink.
  if (hIndex != 0 && RenderGlyph(face_, hIndex, useStrikes_, &h, &advance)) layout->capTop = h.top;
  return true;
}

bool GlyphRenderer::DrawCentred(Canvas* picture, const TextBox& box, const char* utf8, int maxSize, int minSize,
                                Rgb ink) {
  if (!face_) {
    error_ = "no font is open";
    return false;
  }
  for (int size = maxSize; size >= minSize; --size) {
    Layout layout;
    // A missing glyph or malformed text ends the search at once; only a label that is too big
    // moves on to a smaller size.
    if (!LayOut(utf8, size, &layout)) return false;
    if (layout.glyphs.empty() || layout.inkRight < layout.inkLeft) return true;  // nothing visible to draw
    int inkWidth = layout.inkRight - layout.inkLeft + 1;
    int inkHeight = layout.inkBottom - layout.inkTop + 1;
    if (inkWidth > box.width || inkHeight > box.height) continue;
    // Subtracting inkLeft puts the first ink column, not the pen, at the margin. In a box 14 wide,
    // ink of 11 leaves 1 pixel on the left and 2 on the right.
    int originX = box.x + (box.width - inkWidth) / 2 - layout.inkLeft;
    int originY;
    if (layout.asciiOnly && layout.capTop < 0) {
      // Capitals centred; descenders may reach below, as long as they stay in the box.
      int capHeight = -layout.capTop;
      // With a box height of 14 and capitals of 8, the baseline is 11 rows down and the capitals
      // fill rows 3 to 10.
      originY = box.y + (box.height + capHeight) / 2;
      if (originY + layout.inkBottom >= box.y + box.height) originY = box.y + box.height - 1 - layout.inkBottom;
      // The ink is known to fit the box's height, so this shift cannot push the bottom out again.
      if (originY + layout.inkTop < box.y) originY = box.y - layout.inkTop;
    } else {
      originY = box.y + (box.height - inkHeight) / 2 - layout.inkTop;
    }
    for (const PlacedGlyph& g : layout.glyphs)
      for (int y = 0; y < g.rows; ++y)
        for (int x = 0; x < g.width; ++x)
          picture->Blend(originX + g.left + x, originY + g.top + y, ink,
                         g.coverage[static_cast<size_t>(y) * g.width + x]);
    return true;
  }
  error_ = "\"" + std::string(utf8) + "\" does not fit a box of " + std::to_string(box.width) + " x " +
           std::to_string(box.height) + " pixels at size " + std::to_string(minSize);
  return false;
}
