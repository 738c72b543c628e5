// The pictures drawn by resdraw: the keyboard follows the layout table that
// the hit test uses, the bar's buttons sit at their layout rectangles, the
// icons keep the mask colour to their background, and the files the build
// made are the current drawings in the resource compiler's format.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ime/engine/module_values.h"
#include "ime/ui/keyboard_layout.h"
#include "tools/resdraw/bar_pictures.h"
#include "tools/resdraw/bmp_file.h"
#include "tools/resdraw/icon_pictures.h"
#include "tools/resdraw/keyboard_picture.h"
#include "tools/resdraw/palette.h"
#include "tools/resdraw/pictures.h"

namespace {

// Pictures are drawn by id into canvases and sampled pixel by pixel against the layout tables and
// the palette, so a changed table moves the expectation with it. The fixture opens the two fonts
// that the drawing needs. Small made-up layouts go straight to DrawKeyboard to show that it
// follows its arguments and reports labels it cannot draw. The encoder has its own byte-level
// test, because the last test relies on it to compare the built files with fresh drawings.
std::string Describe(Rgb c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "(%d,%d,%d)", c.r, c.g, c.b);
  return buf;
}

class ResdrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(latin_.Open(TEKA_RESDRAW_FONT, 0, false)) << latin_.error();
    ASSERT_TRUE(hanzi_.Open(TEKA_RESDRAW_FONT, 2, true)) << hanzi_.error();
  }

  Canvas Draw(int id) {
    // Starts empty because DrawPicture sets the size, which several tests then assert.
    Canvas picture(0, 0, Rgb{0, 0, 0});
    std::string error;
    // Non-fatal because gtest's fatal assertions cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(DrawPicture(fonts_, id, &picture, &error)) << error;
    return picture;
  }

  GlyphRenderer latin_, hanzi_;
  // Holds the addresses of the two renderers above, so they must live as long as this member is
  // used.
  PictureFonts fonts_{&latin_, &hanzi_};
};

// Reads low byte first: 28 00 00 00 in hex gives 40. The top byte is widened before the shift,
// since 0x80 or more would otherwise run into the sign bit of an int. The vector must hold four
// bytes from the given offset.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }

TEST(BmpFile, HeadersThenBottomRowFirstInBlueGreenRedWithRowsPaddedToFourBytes) {
  Canvas picture(3, 2, Rgb{0, 0, 0});
  picture.Set(0, 0, Rgb{1, 2, 3});     // top row
  picture.Set(2, 0, Rgb{4, 5, 6});
  picture.Set(0, 1, Rgb{10, 20, 30});  // bottom row
  picture.Set(2, 1, Rgb{40, 50, 60});
  std::vector<uint8_t> b = EncodeBmp(picture);

  const size_t rowBytes = 12;  // 3 pixels of 3 bytes, padded to 12
  // The headers take 14 + 40 = 54 bytes and the two rows 24, so the file has 78 bytes.
  ASSERT_EQ(b.size(), 54 + 2 * rowBytes);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32(b, 2), b.size());  // file size
  EXPECT_EQ(Le32(b, 10), 54u);      // pixels offset
  EXPECT_EQ(Le32(b, 14), 40u);      // BITMAPINFOHEADER
  EXPECT_EQ(Le32(b, 18), 3u);
  EXPECT_EQ(Le32(b, 22), 2u);  // positive height: bottom-up
  EXPECT_EQ(Le16(b, 26), 1);   // planes
  EXPECT_EQ(Le16(b, 28), 24);  // bits per pixel
  EXPECT_EQ(Le32(b, 30), 0u);  // BI_RGB
  EXPECT_EQ(Le32(b, 34), 2 * rowBytes);

  const std::vector<uint8_t> pixels(b.begin() + 54, b.end());
  const std::vector<uint8_t> expected = {
      30, 20, 10, 0, 0, 0, 60, 50, 40, 0, 0, 0,  // bottom row first, then padding
      3,  2,  1,  0, 0, 0, 6,  5,  4,  0, 0, 0,
  };
  EXPECT_EQ(pixels, expected);
}

// Table entries with the same character and key code are parts of one key, as with Enter's two
// rectangles. Both indices must lie within the table.
bool SameStroke(int a, int b) { return kKeyStrokes[a].ch == kKeyStrokes[b].ch && kKeyStrokes[a].vk == kKeyStrokes[b].vk; }

// The key (by its stroke) that covers a point, -1 for none.
int KeyCovering(int x, int y) {
  for (int i = 0; i < kKeyCount; ++i) {
    const KeyRect& r = kKeyRects[i];
    // The right and bottom limits are exclusive, so rectangles that touch never both claim a
    // pixel: x 10 with width 30 covers columns 10 to 39.
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return i;
  }
  return -1;
}

TEST_F(ResdrawTest, EveryKeyIsFramedAlongItsTableRectangle) {
  Canvas k = Draw(101);
  ASSERT_EQ(k.width(), 240);
  ASSERT_EQ(k.height(), 80);
  for (int i = 0; i < kKeyCount; ++i) {
    const KeyRect& r = kKeyRects[i];
    // The last column and row inside the rectangle, hence the minus one.
    const int right = r.x + r.width - 1, bottom = r.y + r.height - 1;
    // Each edge pixel (the rectangle's corners aside) whose outward neighbour
    // belongs to another key or to no key carries the border.
    auto checkEdge = [&](int x, int y, int outX, int outY) {
      // A point outside the picture is covered by no key and gives -1, so a key at the picture's
      // rim still needs its border there.
      int beyond = KeyCovering(outX, outY);
      // An edge shared by two parts of the same key is left unchecked here; the Enter test looks
      // at that seam.
      if (beyond >= 0 && SameStroke(beyond, i)) return;
      EXPECT_EQ(k.At(x, y), palette::kKeyBorder) << "key " << i << " edge pixel (" << x << "," << y << ") is "
                                                 << Describe(k.At(x, y));
    };
    for (int x = r.x + 1; x < right; ++x) {
      checkEdge(x, r.y, x, r.y - 1);
      checkEdge(x, bottom, x, bottom + 1);
    }
    for (int y = r.y + 1; y < bottom; ++y) {
      checkEdge(r.x, y, r.x - 1, y);
      checkEdge(right, y, right + 1, y);
    }
    // Just inside the frame, away from the label, the face shows.
    Rgb face = kKeyStrokes[i].ch < 32 ? palette::kControlKeyFace : palette::kKeyFace;
    EXPECT_EQ(k.At(r.x + 1, r.y + 1), face) << "key " << i;
  }
}

TEST_F(ResdrawTest, ColumnNextToTheLastKeysIsPanelBackgroundInEveryRow) {
  Canvas k = Draw(101);
  for (int y = 0; y < 80; ++y) EXPECT_EQ(k.At(239, y), palette::kPanelBackground) << "row " << y;
}

TEST_F(ResdrawTest, EnterIsOneLShapedKeyWithoutFrameBetweenItsParts) {
  Canvas k = Draw(101);
  const KeyRect& upper = kKeyRects[39];
  const KeyRect& lower = kKeyRects[51];
  // The parts must touch, or the two rows sampled below would not be the two sides of the seam.
  ASSERT_EQ(upper.y + upper.height, lower.y);
  // The first and last columns are skipped because they belong to the frame.
  for (int x = upper.x + 1; x < upper.x + upper.width - 1; ++x) {
    EXPECT_EQ(k.At(x, lower.y - 1), palette::kControlKeyFace) << "x " << x;
    EXPECT_EQ(k.At(x, lower.y), palette::kControlKeyFace) << "x " << x;
  }
}

// The ink of a label: pixels inside the key's frame that are neither face nor border.
struct Ink {
  // The starting limits lie beyond both ends of the 240-pixel picture, so the first ink pixel
  // replaces both.
  int left = 1000, right = -1, count = 0;
};
Ink LabelInk(const Canvas& k, const KeyRect& r) {
  Ink ink;
  for (int y = r.y + 1; y < r.y + r.height - 1; ++y)
    for (int x = r.x + 1; x < r.x + r.width - 1; ++x) {
      Rgb c = k.At(x, y);
      // Whatever is neither face nor border counts, so blended shades in a glyph are ink too.
      if (c == palette::kKeyFace || c == palette::kControlKeyFace || c == palette::kKeyBorder) continue;
      ++ink.count;
      if (x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
    }
  return ink;
}

TEST_F(ResdrawTest, LabelsAreCentredInTheirKeysAndTheBlankBarHasNone) {
  Canvas k = Draw(101);
  for (int i = 0; i < kKeyCount; ++i) {
    const KeyRect& r = kKeyRects[i];
    Ink ink = LabelInk(k, r);
    bool labelled = kKeyLabels[i][0] != 0 && i != 39;  // Enter is labelled once, in its wider part
    if (!labelled) {
      EXPECT_EQ(ink.count, 0) << "key " << i;
      continue;
    }
    ASSERT_GT(ink.count, 0) << "key " << i << " \"" << kKeyLabels[i] << "\" has no ink";
    // Ink centre within a pixel of the rectangle's centre, doubled to stay in integers.
    int inkCentre2 = ink.left + ink.right;
    // For x 10 and width 30 this is 49, twice the centre 24.5 of columns 10 to 39. Ink from 20 to
    // 30 gives 50, a difference of 1; the limit of 2 is one whole pixel.
    int keyCentre2 = 2 * r.x + r.width - 1;
    EXPECT_LE(std::abs(inkCentre2 - keyCentre2), 2) << "key " << i << " \"" << kKeyLabels[i] << "\"";
  }
}

TEST_F(ResdrawTest, KeyboardPictureFollowsAMovedRectangle) {
  // A layout of two keys: the picture puts the frame wherever the table says.
  const KeyRect rects[2] = {{10, 20, 30, 16}, {40, 20, 50, 16}};
  const KeyStroke strokes[2] = {{97, 0x41}, {98, 0x42}};
  const char* const labels[2] = {"a", "b"};
  Canvas k(0, 0, Rgb{0, 0, 0});
  std::string error;
  ASSERT_TRUE(DrawKeyboard(fonts_, rects, strokes, labels, 2, &k, &error)) << error;
  // Row 28 crosses both keys, which cover columns 10 to 39 and 40 to 89. Columns 39 and 40 are
  // both border because each key has its own frame, and 9 and 90 are the first pixels outside.
  EXPECT_EQ(k.At(10, 28), palette::kKeyBorder);
  EXPECT_EQ(k.At(39, 28), palette::kKeyBorder);
  EXPECT_EQ(k.At(40, 28), palette::kKeyBorder);
  EXPECT_EQ(k.At(9, 28), palette::kPanelBackground);
  EXPECT_EQ(k.At(20, 10), palette::kPanelBackground);  // row 0 has no key in this layout
  EXPECT_EQ(k.At(90, 28), palette::kPanelBackground);
}

TEST_F(ResdrawTest, BarIsWhiteWithAFramedFaceAtEachButtonRectangle) {
  Canvas bar = Draw(107);
  ASSERT_EQ(bar.width(), 200);
  ASSERT_EQ(bar.height(), 38);
  auto inButton = [](int x, int y) {
    for (const PixelRect& b : kBarButtonLayout)
      if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return true;
    return false;
  };
  for (int y = 0; y < bar.height(); ++y)
    for (int x = 0; x < bar.width(); ++x)
      if (!inButton(x, y)) {
        // Fatal, so a wrong background stops at its first pixel instead of reporting up to 7600 of
        // them.
        ASSERT_EQ(bar.At(x, y), palette::kBarBackground) << "(" << x << "," << y << ")";
      }
  for (int b = 0; b < kBarButtonCount; ++b) {
    const PixelRect& r = kBarButtonLayout[b];
    int inkPixels = 0;
    for (int x = r.left + 1; x < r.right - 1; ++x) {
      EXPECT_EQ(bar.At(x, r.top), palette::kButtonBorder) << "button " << b;
      EXPECT_EQ(bar.At(x, r.bottom - 1), palette::kButtonBorder) << "button " << b;
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
      EXPECT_EQ(bar.At(r.left, y), palette::kButtonBorder) << "button " << b;
      EXPECT_EQ(bar.At(r.right - 1, y), palette::kButtonBorder) << "button " << b;
      // Counts pixels inside the frame that differ from the plain face. The threshold below asks
      // for more than a few stray ones.
      for (int x = r.left + 1; x < r.right - 1; ++x) inkPixels += bar.At(x, y) != palette::kButtonFace;
    }
    EXPECT_GT(inkPixels, 4) << "button " << b << " shows nothing";
  }
}

TEST_F(ResdrawTest, FacesHaveTheButtonSizeAndDifferFromTheButtonsTheyReplace) {
  Canvas bar = Draw(107);
  const struct {
    int id;
    int button;
  } kFaces[] = {{108, kBarPunct}, {109, kBarKeyboard}, {111, kBarMode}};
  for (const auto& f : kFaces) {
    Canvas face = Draw(f.id);
    const PixelRect& r = kBarButtonLayout[f.button];
    ASSERT_EQ(face.width(), 15) << f.id;
    ASSERT_EQ(face.height(), 14) << f.id;
    // Equal sizes keep the comparison below within the button's own rectangle.
    ASSERT_EQ(face.width(), r.right - r.left);
    ASSERT_EQ(face.height(), r.bottom - r.top);
    int differing = 0;
    for (int y = 0; y < face.height(); ++y)
      for (int x = 0; x < face.width(); ++x) differing += face.At(x, y) != bar.At(r.left + x, r.top + y);
    EXPECT_GT(differing, 4) << "face " << f.id << " looks like the button it replaces";
  }
}

TEST_F(ResdrawTest, GreyedKeyboardIsTheKeyboardButtonInTheDisabledColour) {
  Canvas bar = Draw(107);
  Canvas grey = Draw(109);
  const PixelRect& r = kBarButtonLayout[kBarKeyboard];
  int greyed = 0;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      Rgb normal = bar.At(r.left + x, r.top + y);
      // Just the ink may change colour; border and face pixels must match the bar exactly.
      if (normal == palette::kButtonInk) {
        EXPECT_EQ(grey.At(x, y), palette::kDisabledInk) << "(" << x << "," << y << ")";
        ++greyed;
      } else {
        EXPECT_EQ(grey.At(x, y), normal) << "(" << x << "," << y << ")";
      }
    }
  // Without this the test would pass on a button that has no ink at all.
  EXPECT_GT(greyed, 10);
}

TEST_F(ResdrawTest, OnlyTheIconBackgroundHasTheMaskColour) {
  Canvas narrow = Draw(180);
  ASSERT_EQ(narrow.width(), 16);
  ASSERT_EQ(narrow.height(), 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      bool corner = (x == 0 || x == 15) && (y == 0 || y == 15);
      // Comparing the two truth values checks both directions: the four corners must have the mask
      // colour and no other pixel may.
      EXPECT_EQ(narrow.At(x, y) == palette::kTransparent, corner) << "(" << x << "," << y << ")";
    }

  Canvas wide = Draw(181);
  ASSERT_EQ(wide.width(), 32);
  ASSERT_EQ(wide.height(), 16);
  // The wide icon's left half must repeat the narrow icon exactly.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(wide.At(x, y), narrow.At(x, y)) << "(" << x << "," << y << ")";
  // The right half: nine framed keys of 4 x 4 on the transparent background.
  int keys = 0, transparent = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 16; x < 32; ++x) {
      Rgb c = wide.At(x, y);
      if (c == palette::kTransparent)
        ++transparent;
      else if (c == palette::kGridKeyFace)
        ++keys;
      else
        EXPECT_EQ(c, palette::kGridKeyBorder) << "(" << x << "," << y << ")";
    }
  // The counter holds face pixels, not keys: 9 times 4 is 36.
  EXPECT_EQ(keys, 9 * 4);  // each key's 2 x 2 face
  // The half has 256 pixels and the nine keys take 144, which leaves 112 transparent. The
  // remaining 108 key pixels are border.
  EXPECT_EQ(transparent, 16 * 16 - 9 * 16);
}

TEST_F(ResdrawTest, LabelWithoutGlyphOrRoomIsAnErrorNotABlankKey) {
  const KeyRect rects[1] = {{0, 0, 40, 16}};
  const KeyStroke strokes[1] = {{2, 0x0D}};
  Canvas k(0, 0, Rgb{0, 0, 0});
  std::string error;
  const char* const noGlyph[1] = {"\xE2\x86\xB5"};  // U+21B5, which the font lacks
  EXPECT_FALSE(DrawKeyboard(fonts_, rects, strokes, noGlyph, 1, &k, &error));
  EXPECT_NE(error.find("U+21B5"), std::string::npos) << error;
  // Eighteen characters cannot fit in a key 40 pixels wide.
  const char* const tooLong[1] = {"Backspace and more"};
  // Emptied so that the next check cannot be met by text left from the first failure.
  error.clear();
  EXPECT_FALSE(DrawKeyboard(fonts_, rects, strokes, tooLong, 1, &k, &error));
  EXPECT_NE(error.find("does not fit"), std::string::npos) << error;
}

TEST_F(ResdrawTest, BuiltBitmapFilesAreTheCurrentDrawings) {
  const struct {
    int id, width, height;
  } kSizes[] = {{101, 240, 80}, {107, 200, 38}, {108, 15, 14}, {109, 15, 14},
                {111, 15, 14},  {180, 16, 16},  {181, 32, 16}};
  // A picture added without a row in this table fails here instead of going unchecked.
  ASSERT_EQ(std::size(kSizes), static_cast<size_t>(kPictureCount));
  for (const auto& s : kSizes) {
    std::string path = std::string(TEKA_BITMAP_DIR) + "/" + PictureFileName(s.id);
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Both headers must be present before the size fields at offsets 18 and 22 are read.
    ASSERT_GE(bytes.size(), 54u) << path;
    // Sizes are compared with literal numbers as well, because a file and a fresh drawing of the
    // same wrong size would still be equal.
    EXPECT_EQ(Le32(bytes, 18), static_cast<uint32_t>(s.width)) << path;
    EXPECT_EQ(Le32(bytes, 22), static_cast<uint32_t>(s.height)) << path;
    // Every byte counts, so a change to a drawing, a colour or the encoder that alters the output
    // fails here until the bitmaps are built again.
    EXPECT_TRUE(bytes == EncodeBmp(Draw(s.id))) << path << " is not what resdraw draws now";
  }
}

}  // namespace
