// Where the candidate bar may lie: on the screen, clear of the input panel,
// below the caret when that is free, else above the caret's line, else just
// above the panel.
#include <gtest/gtest.h>

#include "ime/ui/bar_place.h"

namespace {

// The two device sizes: the screen, the docked panel at its bottom, the bar,
// and the note's font (widest character, line height) at that scale.
struct Device {
  const char* name;
  PixelRect screen;
  PixelRect bottomPanel;
  PixelRect topPanel;
  int32_t barWidth, barHeight;
  int32_t charWidth, lineHeight;
};
const Device kDevices[] = {
    {"240x320", {0, 0, 240, 320}, {0, 240, 240, 320}, {0, 0, 240, 80}, 202, 34, 12, 16},
    {"480x640", {0, 0, 480, 640}, {0, 480, 480, 640}, {0, 0, 480, 160}, 404, 68, 24, 32},
};

BarWish Wanted(int32_t x, int32_t y) { return BarWish{{x, y}, false, 0}; }

TEST(FinalBarPlaceTest, CasesAtBothScales) {
  const PixelRect small = {0, 0, 240, 320};
  const PixelRect bottom = {0, 240, 240, 320};
  const PixelRect top = {0, 0, 240, 80};
  const PixelRect beside = {220, 200, 240, 320};
  const PixelRect vga = {0, 0, 480, 640};
  const PixelRect vgaBottom = {0, 480, 480, 640};
  const PixelRect flat = {0, 240, 240, 240};
  const struct {
    const char* what;
    BarWish wish;
    PixelRect screen;
    const PixelRect* panel;
    int32_t barWidth, barHeight;
    BarPoint expected;
  } cases[] = {
      {"a new bar without a panel: its home", Wanted(10, 256), small, nullptr, 202, 34, {10, 256}},
      {"a new bar over the docked panel: just above it", Wanted(10, 256), small, &bottom, 202, 34, {10, 206}},
      {"a new bar at scale 2: just above the panel", Wanted(10, 576), vga, &vgaBottom, 404, 68, {10, 412}},
      {"a new bar at scale 2 without a panel: inside the bottom", Wanted(10, 576), vga, nullptr, 404, 68, {10, 572}},
      {"a panel at the top leaves the home", Wanted(10, 256), small, &top, 202, 34, {10, 256}},
      {"a panel beside the bar leaves the home", Wanted(10, 256), small, &beside, 202, 34, {10, 256}},
      {"below the caret, clear of the panel", WishBelowCaret(30, 40, 12, 16), small, &bottom, 202, 34, {38, 64}},
      {"below the caret would meet the panel: above the caret's line", WishBelowCaret(30, 220, 12, 16), small,
       &bottom, 202, 34, {38, 186}},
      {"the same at scale 2", WishBelowCaret(60, 440, 24, 32), vga, &vgaBottom, 404, 68, {76, 372}},
      {"the caret on the panel's top row: above its line", WishBelowCaret(100, 232, 12, 16), small, &bottom, 202, 34,
       {38, 198}},
      {"no room above the line either: the lowest place above the panel", BarWish{{20, 230}, true, 10}, small,
       &bottom, 202, 34, {20, 206}},
      {"below the caret under a top panel: the place below holds", WishBelowCaret(30, 100, 12, 16), small, &top, 202,
       34, {38, 124}},
      {"a caret in a top panel's rows: just below the panel", WishBelowCaret(30, 30, 12, 16), small, &top, 202, 34,
       {38, 80}},
      {"a caret below the screen without a panel: inside the bottom", WishBelowCaret(5, 300, 8, 16), small, nullptr,
       202, 34, {13, 286}},
      {"right of the screen: inside the right edge", WishBelowCaret(100, 40, 12, 16), small, &bottom, 202, 34,
       {38, 64}},
      {"exactly at the right edge: not moved in", WishBelowCaret(26, 0, 12, 16), small, nullptr, 202, 34, {38, 24}},
      {"3 x 15 / 2 rounds down", WishBelowCaret(0, 0, 8, 15), small, nullptr, 202, 34, {8, 22}},
      {"dragged onto the keys: just above the panel", Wanted(20, 280), small, &bottom, 202, 34, {20, 206}},
      {"dragged one pixel into the panel", Wanted(10, 207), small, &bottom, 202, 34, {10, 206}},
      {"dragged to touch the panel: it stays", Wanted(10, 206), small, &bottom, 202, 34, {10, 206}},
      {"dragged off the top left", Wanted(-30, -10), small, &bottom, 202, 34, {0, 0}},
      {"dragged off the right at scale 2", Wanted(300, 100), vga, &vgaBottom, 404, 68, {76, 100}},
      {"a bar wider than the screen: at the left edge", Wanted(10, 256), {0, 0, 200, 320}, nullptr, 202, 34, {0, 256}},
      {"a panel over the whole screen: the wanted place inside the screen", Wanted(10, 300), small, &small, 202, 34,
       {10, 286}},
      {"an empty panel rectangle is no panel", Wanted(10, 256), small, &flat, 202, 34, {10, 256}},
  };
  for (const auto& c : cases) {
    const BarPoint at = FinalBarPlace(c.wish, c.barWidth, c.barHeight, c.screen, c.panel);
    EXPECT_EQ(at.x, c.expected.x) << c.what;
    EXPECT_EQ(at.y, c.expected.y) << c.what;
  }
}

bool OnScreen(BarPoint at, const Device& d) {
  return at.x >= d.screen.left && at.y >= d.screen.top && at.x + d.barWidth <= d.screen.right &&
         at.y + d.barHeight <= d.screen.bottom;
}

bool CoversLine(BarPoint at, const Device& d, int32_t lineTop) {
  return at.y < lineTop + d.lineHeight && lineTop < at.y + d.barHeight;
}

// Caret following with the caret anywhere on the screen, at both scales,
// with the panel docked at the bottom or at the top: the bar is on the
// screen and clear of the panel; it covers the caret's line only when the
// line lies where neither below nor above it there is room.
TEST(FinalBarPlaceTest, BelowAnyCaretTheBarIsOnTheScreenAndClearOfThePanel) {
  for (const Device& d : kDevices) {
    for (const PixelRect* panel : {&d.bottomPanel, &d.topPanel}) {
      int places = 0;
      for (int32_t y = d.screen.top; y < d.screen.bottom; y += 3) {
        for (int32_t x = d.screen.left; x < d.screen.right; x += 7) {
          const BarPoint at =
              FinalBarPlace(WishBelowCaret(x, y, d.charWidth, d.lineHeight), d.barWidth, d.barHeight, d.screen, panel);
          ++places;
          ASSERT_TRUE(OnScreen(at, d)) << d.name << " caret " << x << "," << y << " bar " << at.x << "," << at.y;
          ASSERT_FALSE(BarMeetsPanel(at, d.barWidth, d.barHeight, panel))
              << d.name << " caret " << x << "," << y << " bar " << at.x << "," << at.y;
          // A caret line in the free part of the screen stays visible.
          const bool lineFree = y + d.lineHeight <= panel->top || y >= panel->bottom;
          const bool roomAround = y - d.barHeight >= d.screen.top || y + d.lineHeight + d.barHeight <= panel->top;
          if (lineFree && roomAround && panel->top > d.screen.top) {
            EXPECT_FALSE(CoversLine(at, d, y)) << d.name << " caret " << x << "," << y << " bar at " << at.y;
          }
        }
      }
      EXPECT_GT(places, 1000) << d.name;
    }
  }
}

// A drag or a new bar may ask for any place: the answer is on the screen and
// clear of the panel, and a place that already is stays as it was.
TEST(FinalBarPlaceTest, AnyWantedPlaceEndsOnTheScreenAndClearOfThePanel) {
  for (const Device& d : kDevices) {
    for (const PixelRect* panel : {&d.bottomPanel, &d.topPanel, static_cast<const PixelRect*>(nullptr)}) {
      for (int32_t y = -50; y < d.screen.bottom + 50; y += 5) {
        for (int32_t x = -50; x < d.screen.right + 50; x += 11) {
          const BarPoint at = FinalBarPlace(Wanted(x, y), d.barWidth, d.barHeight, d.screen, panel);
          ASSERT_TRUE(OnScreen(at, d)) << d.name << " wanted " << x << "," << y;
          ASSERT_FALSE(BarMeetsPanel(at, d.barWidth, d.barHeight, panel)) << d.name << " wanted " << x << "," << y;
          const BarPoint wanted = {x, y};
          if (OnScreen(wanted, d) && !BarMeetsPanel(wanted, d.barWidth, d.barHeight, panel)) {
            EXPECT_EQ(at.x, x);
            EXPECT_EQ(at.y, y);
          }
        }
      }
    }
  }
}

TEST(BarMeetsPanelTest, EdgesTouchingDoNotMeet) {
  const PixelRect panel = {0, 240, 240, 320};
  const struct {
    BarPoint at;
    bool meets;
  } cases[] = {
      {{10, 206}, false},  // the bar's bottom on the panel's top
      {{10, 207}, true},
      {{238, 300}, true},
      {{240, 300}, false},  // right of the panel
      {{-202, 300}, false},  // left of it
      {{-201, 300}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(BarMeetsPanel(c.at, 202, 34, &panel), c.meets) << c.at.x << "," << c.at.y;
  EXPECT_FALSE(BarMeetsPanel(BarPoint{10, 250}, 202, 34, nullptr));
}

}  // namespace
