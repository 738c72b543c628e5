// Text on the pictures, rasterised with FreeType from one face of a font
// file. Glyphs are antialiased (or taken from the face's bitmap strikes when
// asked) and mixed onto the picture.
#pragma once

#include <string>

#include "tools/resdraw/canvas.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

struct TextBox {
  int x, y, width, height;
};

class GlyphRenderer {
 public:
  GlyphRenderer() = default;
  ~GlyphRenderer();
  GlyphRenderer(const GlyphRenderer&) = delete;
  GlyphRenderer& operator=(const GlyphRenderer&) = delete;

  // Opens face faceIndex of the font file. useStrikes: take glyphs from the
  // face's bitmap strikes where it has one of the asked size. False with
  // error() set when the font cannot be opened.
  bool Open(const std::string& fontPath, int faceIndex, bool useStrikes);

  // Draws UTF-8 text centred in box at the largest pixel size from maxSize
  // down to minSize whose ink fits the box. Text of ASCII characters only
  // sits on a common baseline (its capitals centred), other text is centred
  // by its ink. False with error() set when a character has no glyph or the
  // text does not fit even at minSize; the picture is then left unchanged.
  bool DrawCentred(Canvas* picture, const TextBox& box, const char* utf8, int maxSize, int minSize, Rgb ink);

  const std::string& error() const { return error_; }

 private:
  struct Layout;
  bool LayOut(const char* utf8, int size, Layout* layout);

  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  bool useStrikes_ = false;
  std::string error_;
};
