// The device screen's layout and the comparison of screen areas with the
// input method's bitmaps.
#include <gtest/gtest.h>

#include "device/picture_compare.h"
#include "device/screen_layout.h"

namespace {

// The note box ends at the top of the panel's rectangle while the panel is shown, and at the
// screen's bottom while it is hidden; a hidden panel has no width.
TEST(ScreenLayoutTest, NoteBoxEndsAtTheShownPanel) {
  DeviceLayout layout;
  RECT sip = {0, 240, 240, 320};
  ComputeDeviceLayout(240, 320, 1, sip, true, &layout);
  EXPECT_EQ(layout.edit.top, kStripHeight);
  EXPECT_EQ(layout.edit.bottom, 240);
  EXPECT_EQ(layout.panel.top, 240);
  ComputeDeviceLayout(240, 320, 1, sip, false, &layout);
  EXPECT_EQ(layout.edit.bottom, 320);
  EXPECT_EQ(layout.panel.right - layout.panel.left, 0);

  // At scale 2 the strip is twice as high, and the last button ends four pixels short of the
  // 480-pixel width.
  RECT big = {0, 480, 480, 640};
  ComputeDeviceLayout(480, 640, 2, big, true, &layout);
  EXPECT_EQ(layout.edit.top, 2 * kStripHeight);
  EXPECT_EQ(layout.edit.bottom, 480);
  EXPECT_EQ(layout.buttons[kStripExit].right, 476);
}

TEST(ScreenLayoutTest, StripButtonsAreHitInsideOnly) {
  DeviceLayout layout;
  ComputeDeviceLayout(240, 320, 1, RECT{0, 240, 240, 320}, true, &layout);
  for (int i = 0; i < kStripButtonCount; ++i) {
    const RECT& r = layout.buttons[i];
    EXPECT_EQ(HitTestStrip(layout, (r.left + r.right) / 2, (r.top + r.bottom) / 2), i);
    // A button's right edge is exclusive: a point on it hits the next button if the two touch,
    // otherwise nothing.
    EXPECT_EQ(HitTestStrip(layout, r.right, r.top), i + 1 < kStripButtonCount && layout.buttons[i + 1].left == r.right
                                                        ? i + 1
                                                        : kStripNone);
  }
  EXPECT_EQ(HitTestStrip(layout, 100, 10), kStripNone);  // the title
  EXPECT_EQ(HitTestStrip(layout, 100, 100), kStripNone);  // the note box
}

Picture Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  Picture p;
  p.width = w;
  p.height = h;
  p.rgb.resize(size_t(w) * h * 3);
  for (size_t i = 0; i < p.rgb.size(); i += 3) {
    p.rgb[i] = r;
    p.rgb[i + 1] = g;
    p.rgb[i + 2] = b;
  }
  return p;
}

// Sets one pixel to a grey. Pixels lie row by row, three bytes each, and x and y are not checked
// against the size.
void Put(Picture* p, int x, int y, uint8_t v) {
  uint8_t* q = p->rgb.data() + (size_t(y) * p->width + x) * 3;
  q[0] = q[1] = q[2] = v;
}

TEST(PictureCompareTest, ScaledComparisonCountsMismatchesAndSkipsExcludedAreas) {
  Picture screen = Solid(10, 10, 0, 0, 0);
  Picture bitmap = Solid(2, 2, 0, 0, 0);
  Put(&bitmap, 1, 1, 255);  // covers screen (6..7, 6..7) at scale 2 from (4, 4)
  for (int y = 6; y < 8; ++y)
    for (int x = 6; x < 8; ++x) Put(&screen, x, y, 250);
  // The 2 x 2 bitmap covers 4 x 4 screen pixels at scale 2, hence 16 compared. The last argument
  // is the tolerance: 250 against 255 differs by 5, which is within 8.
  CompareResult same = ComparePicture(screen, 4, 4, bitmap, 2, nullptr, 0, 8);
  EXPECT_EQ(same.compared, 16);
  EXPECT_EQ(same.matched, 16);

  Put(&screen, 4, 4, 200);
  CompareResult one = ComparePicture(screen, 4, 4, bitmap, 2, nullptr, 0, 8);
  EXPECT_EQ(one.matched, 15);
  EXPECT_DOUBLE_EQ(MatchRatio(one), 15.0 / 16);

  // The rectangle's right and bottom are exclusive, so it covers just the pixel (4, 4) that was
  // made to differ. An excluded pixel leaves both counts, giving 15 of 15.
  RECT cover = {4, 4, 5, 5};
  CompareResult skipped = ComparePicture(screen, 4, 4, bitmap, 2, &cover, 1, 8);
  EXPECT_EQ(skipped.compared, 15);
  EXPECT_EQ(skipped.matched, 15);

  // Off the screen's edge nothing is compared.
  CompareResult edge = ComparePicture(screen, 8, 8, bitmap, 2, nullptr, 0, 8);
  // From (8, 8) on a 10 x 10 screen only columns and rows 8 and 9 remain, 2 x 2 pixels.
  EXPECT_EQ(edge.compared, 4);
  // With nothing compared the ratio is 0, so an empty comparison cannot pass for a match.
  EXPECT_EQ(MatchRatio(CompareResult()), 0.0);
}

}  // namespace
