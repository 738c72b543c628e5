// The soft keyboard: hit testing against the layout table at the screen's
// display scale, what the press and the release of each key send, the
// pressed look and the picture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "ime/engine/module_values.h"
#include "ime/ui/keyboard_layout.h"
#include "ime/ui/panel_state.h"
#include "ime/ui/soft_keyboard.h"
#include "ime/ui/ui_module.h"
#include "tests/ui/ui_host.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Checks the soft keyboard from its geometry up to its picture. The plain tests ask the hit test
// about single points and about every pixel at two scales. The fixture tests press and lift at
// points of a real window, then read the recorded events or the window's pixels. Positions are
// written in layout units and multiplied by the global DisplayScale, which the tiling test changes
// and puts back. The enumerators are indices into the same key tables that GetKeyRect and KeyAt
// use.
enum KeyIndex {
  kEsc = 0, kOne = 1, kMinus = 11, kEquals = 12, kBackspace = 13, kTab = 14, kLeftBracket = 25,
  kRightBracket = 26, kCap = 27, kA = 28, kSemicolon = 37, kApostrophe = 38, kEnterUpper = 39, kShift = 40,
  kB = 45, kComma = 48, kFullStop = 49, kSlash = 50, kEnterLower = 51, kCtl = 52, kAlt = 53, kBackquote = 54,
  kBackslash = 55, kSpace = 56, kDown = 57, kUp = 58, kLeft = 59, kRight = 60,
};

// A point of the layout (240 x 80) on the screen: its first or last pixel at
// the display scale.
struct LayoutPoint {
  int x, y;
  bool lastPixel;
};

// At scale 2 layout column 18 covers pixels 36 and 37: the first is 18 * 2 and the last 18 * 2 +
// 1. At scale 1 both are the same pixel.
int OnScreen(int layout, bool lastPixel) { return layout * DisplayScale + (lastPixel ? DisplayScale - 1 : 0); }

// The points come mostly in pairs on the two sides of an edge, the last pixel of one key and the
// first of the next, so an edge off by one pixel fails one of them.
TEST(HitTestKeyTest, EdgesOfTheLayoutAtTheScreensScale) {
  const struct {
    LayoutPoint at;
    int key;
    const char* what;
  } cases[] = {
      {{18, 0, true}, kEsc, "last column of Esc"},
      {{19, 0, false}, kOne, "first column of 1 (38 at scale 2)"},
      {{0, 0, false}, kEsc, "origin"},
      {{238, 0, true}, kBackspace, "last column of Backspace"},
      {{239, 0, false}, -1, "column 239, row 1"},
      {{239, 20, true}, -1, "column 239, row 2"},
      {{239, 40, false}, -1, "column 239, row 3"},
      {{239, 50, true}, -1, "column 239, row 4"},
      {{239, 79, true}, -1, "column 239, row 5"},
      {{226, 32, true}, kApostrophe, "last column of the apostrophe"},
      {{227, 32, false}, kEnterUpper, "upper half of Enter"},
      {{238, 47, true}, kEnterUpper, "last pixel of Enter's upper half"},
      {{212, 48, true}, kSlash, "last column of the slash"},
      {{213, 48, false}, kEnterLower, "lower half of Enter"},
      {{0, 15, true}, kEsc, "last row of Esc"},
      {{0, 16, false}, kTab, "first row of Tab"},
      {{166, 64, true}, kSpace, "last column of the blank bar"},
      {{167, 64, false}, kDown, "down arrow"},
      {{0, 80, false}, -1, "below the layout"},
      {{240, 0, false}, -1, "right of the layout"},
  };
  for (const auto& c : cases) {
    // The lastPixel flag moves x and y together. At scale 2 the point {227, 32, false} is pixel
    // 454, 64.
    EXPECT_EQ(HitTestKey(OnScreen(c.at.x, c.at.lastPixel), OnScreen(c.at.y, c.at.lastPixel)), c.key) << c.what;
  }
  // A point left of or above the window, as a captured stylus reports it.
  EXPECT_EQ(HitTestKey(0xFFFF, 0), -1);
  // A coordinate of -1 read as an unsigned 16-bit value is 65535. It has to miss every key and not
  // wrap round to the first row.
  EXPECT_EQ(HitTestKey(0, 0xFFFF), -1);
}

// The keyboard's geometry at scales 1 and 2, checked as properties of the
// rectangles GetKeyRect gives rather than restated from the table: no two
// keys overlap, together they cover the keyboard but for its right column
// (239, which no key reaches), each lies inside the panel, and the hit test
// finds every key at its centre and its corners and no key between them.
TEST(HitTestKeyTest, KeysTileTheKeyboardAtEveryScale) {
  // Kept to put the global scale back after the loop, since the window tests compute their points
  // from it.
  const int32_t screenScale = DisplayScale;
  for (int32_t scale : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "scale " << scale);
    // The argument is a screen width in pixels: 240 gives scale 1 and 480 gives scale 2.
    SetDisplayScale(240 * scale);
    const int32_t width = kKeyboardWidth * scale, height = kKeyboardHeight * scale;
    // Holds for each pixel the index of the key whose rectangle covers it, or -1. It is filled
    // from the rectangles alone and then compared with the hit test, so the two have to agree
    // everywhere.
    std::vector<int> owner(size_t(width * height), -1);
    for (int i = 0; i < kKeyCount; ++i) {
      const KeyBox box = GetKeyRect(i);
      ASSERT_GT(box.width, 0) << "key " << i;
      ASSERT_GT(box.height, 0) << "key " << i;
      ASSERT_TRUE(box.left >= 0 && box.top >= 0 && box.left + box.width <= width && box.top + box.height <= height)
          << "key " << i << " leaves the keyboard";
      for (int y = box.top; y < box.top + box.height; ++y) {
        for (int x = box.left; x < box.left + box.width; ++x) {
          // An entry already taken means that two rectangles overlap. Its old value names the
          // other key in the message.
          int& o = owner[size_t(y * width + x)];
          ASSERT_EQ(o, -1) << "keys " << o << " and " << i << " overlap at " << x << "," << y;
          o = i;
        }
      }
      EXPECT_EQ(HitTestKey(box.left + box.width / 2, box.top + box.height / 2), i) << "centre of key " << i;
      EXPECT_EQ(HitTestKey(box.left + box.width - 1, box.top + box.height - 1), i) << "last pixel of key " << i;
      const KeyHit hit = KeyAt(box.left, box.top);
      EXPECT_EQ(hit.index, i);
      // Compared by address: KeyAt points into the kKeyStrokes table and does not return a copy.
      EXPECT_EQ(hit.stroke, &kKeyStrokes[i]);
    }
    int uncovered = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int o = owner[size_t(y * width + x)];
        // The layout's right column is as many pixels wide as the scale, so at scale 2 it is the
        // last two pixel columns. Gaps count as uncovered only to the left of it.
        if (x < width - scale) {
          if (o < 0) ++uncovered;
        } else {
          EXPECT_EQ(o, -1) << "the last column is off every key";
        }
        // Every pixel hits the key that covers it, or none.
        if (HitTestKey(uint32_t(x), uint32_t(y)) != o) {
          ADD_FAILURE() << "pixel " << x << "," << y << " hits " << HitTestKey(uint32_t(x), uint32_t(y))
                        << ", is covered by " << o;
          // Together with the break this ends both loops at the first wrong pixel. One misplaced
          // rectangle would otherwise fill the log with a failure for each of its pixels.
          y = height;
          break;
        }
      }
    }
    EXPECT_EQ(uncovered, 0) << "pixels of the keyboard on no key";
    // Off the keys KeyAt gives no stroke at all, so a caller has to test the pointer before using
    // it.
    EXPECT_EQ(KeyAt(uint32_t(width - 1), 0).stroke, nullptr);
  }
  SetDisplayScale(240 * screenScale);
}

class SoftKeyboardTest : public UiTest {
 protected:
  // English mode through the soft Shift key, with the recording emptied.
  void SwitchToEnglish() {
    TapKey(kShift);
    ASSERT_EQ(Panel.englishMode, 1);
    ClearEvents();
  }
  // Takes client coordinates in pixels and reads what the window shows at that moment. The point
  // must be on a visible part of the window, because GetPixel returns CLR_INVALID outside the
  // clipping region.
  COLORREF PixelAt(int x, int y) {
    HDC dc = GetDC(sip_);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(sip_, dc);
    return c;
  }
  // InvalidateRect only marks the window as needing paint; UpdateWindow makes it paint before
  // returning, so the next PixelAt sees the new picture. Passing FALSE leaves the background
  // unerased.
  void Repaint() {
    InvalidateRect(sip_, nullptr, FALSE);
    UpdateWindow(sip_);
  }
};

// The flag 4 stands for the press and 2 for the release, as the host callback records them.
std::vector<std::string> Down(int vk) { return {SentVirtualKey(vk, 4)}; }
std::vector<std::string> Up(int vk) { return {SentVirtualKey(vk, 2)}; }
std::vector<std::string> Text(const std::string& utf8) { return {SentString(utf8)}; }
const std::vector<std::string> kNothing;

// English mode keeps the engine out, so each row shows what the key itself sends. Characters go at
// the press and send nothing at the release, keys such as Esc send one event at each end, and Tab
// sends only at the release. The apostrophe has a single row, expecting ‘; a second one would have
// to expect ’.
TEST_F(SoftKeyboardTest, EachKeyInEnglishModeSendsAtThePressAndTheRelease) {
  OpenPanel();
  SwitchToEnglish();
  const struct {
    int key;
    std::vector<std::string> atPress;
    std::vector<std::string> atRelease;
  } cases[] = {
      {kA, Text("a"), kNothing},
      {kOne, Text("1"), kNothing},
      {kSpace, Text(" "), kNothing},
      // Chinese punctuation is on from the load.
      {kComma, Text("，"), kNothing},
      {kFullStop, Text("。"), kNothing},
      {kSlash, Text("、"), kNothing},
      {kBackslash, Text("、"), kNothing},
      {kSemicolon, Text("；"), kNothing},
      {kMinus, Text("-"), kNothing},
      {kEquals, Text("="), kNothing},
      {kLeftBracket, Text("["), kNothing},
      {kRightBracket, Text("]"), kNothing},
      {kBackquote, Text("`"), kNothing},
      {kApostrophe, Text("‘"), kNothing},
      {kEsc, Down(0x1B), Up(0x1B)},
      {kBackspace, Down(0x08), Up(0x08)},
      {kLeft, Down(0x25), Up(0x25)},
      {kRight, Down(0x27), Up(0x27)},
      {kCtl, Down(0x11), Up(0x11)},
      {kCap, Down(0x14), Up(0x14)},
      {kAlt, Down(0x00), Up(0x00)},
      {kEnterUpper, Down(0x0D), ReleaseEventsOf(VK_RETURN)},
      {kEnterLower, Down(0x0D), ReleaseEventsOf(VK_RETURN)},
      {kUp, Down(0x26), ReleaseEventsOf(VK_UP)},
      {kDown, Down(0x28), ReleaseEventsOf(VK_DOWN)},
      {kTab, kNothing, ReleaseEventsOf(VK_TAB)},
  };
  for (const auto& c : cases) {
    const POINT p = KeyCentre(c.key);
    ClearEvents();
    Press(p.x, p.y);
    EXPECT_THAT(Events(), ElementsAreArray(c.atPress)) << "press of key " << c.key;
    // Emptied between the two ends, so an event sent at the wrong one fails a check.
    ClearEvents();
    Lift(p.x, p.y);
    EXPECT_THAT(Events(), ElementsAreArray(c.atRelease)) << "release of key " << c.key;
  }
}

TEST_F(SoftKeyboardTest, ARealStylusTapTypesAndReleases) {
  OpenPanel();
  SwitchToEnglish();
  for (int key : {kA, kEsc}) {
    POINT p = KeyCentre(key);
    // ClickScreen takes screen coordinates, while Press and Lift take those of the window.
    ClientToScreen(sip_, &p);
    ClickScreen(p);
  }
  EXPECT_THAT(Events(), ElementsAre(SentString("a"), SentVirtualKey(0x1B, 4), SentVirtualKey(0x1B, 2)));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SoftKeyboardTest, ShiftSwitchesTheModeAndSendsOnlyItsRelease) {
  OpenPanel();
  const POINT p = KeyCentre(kShift);
  // Press and lift are separate here to show that the mode and the bar change at the press, before
  // the stylus is lifted.
  Press(p.x, p.y);
  EXPECT_EQ(Panel.englishMode, 1);
  EXPECT_EQ(Panel.hwndBar, nullptr) << "capture mode ended with the bar";
  EXPECT_THAT(Events(), IsEmpty());
  Lift(p.x, p.y);
  EXPECT_THAT(Events(), ElementsAre(SentVirtualKey(0x10, 2)));
  ClearEvents();
  TapKey(kShift);
  EXPECT_EQ(Panel.englishMode, 0);
  EXPECT_NE(Panel.hwndBar, nullptr) << "a new bar with capture mode";
}

// The press decides what is sent, and the place of the lift does not matter. Esc pressed at 5,5
// and lifted over the 1 at 25,5 still sends the release of Esc and types no 1.
TEST_F(SoftKeyboardTest, HitTestEdgesDecideWhatIsSent) {
  OpenPanel();
  SwitchToEnglish();
  const struct {
    LayoutPoint press;
    LayoutPoint lift;
    std::vector<std::string> sent;
    const char* what;
  } cases[] = {
      {{18, 5, true}, {18, 5, true}, {SentVirtualKey(0x1B, 4), SentVirtualKey(0x1B, 2)}, "last column of Esc"},
      {{19, 5, false}, {19, 5, false}, Text("1"), "first column of 1"},
      {{239, 5, false}, {239, 5, false}, kNothing, "column 239"},
      {{239, 70, true}, {239, 70, true}, kNothing, "column 239, bottom row"},
      // A press always ends with its release, wherever the stylus is lifted.
      {{232, 40, false}, {220, 56, false}, {SentVirtualKey(0x0D, 4), ReleaseEventsOf(VK_RETURN)[0],
                                            ReleaseEventsOf(VK_RETURN)[1]}, "Enter's halves"},
      {{220, 56, false}, {232, 40, false}, {SentVirtualKey(0x0D, 4), ReleaseEventsOf(VK_RETURN)[0],
                                            ReleaseEventsOf(VK_RETURN)[1]}, "Enter's halves, the other way"},
      {{232, 40, false}, {233, 44, false}, {SentVirtualKey(0x0D, 4), ReleaseEventsOf(VK_RETURN)[0],
                                            ReleaseEventsOf(VK_RETURN)[1]}, "Enter's upper half alone"},
      // Sliding off: the letter went at the press; the release sends nothing.
      {{38, 40, false}, {114, 56, false}, Text("a"), "a, lifted on b"},
      {{5, 5, false}, {25, 5, false}, {SentVirtualKey(0x1B, 4), SentVirtualKey(0x1B, 2)}, "Esc, lifted on 1"},
      {{5, 70, false}, {120, 70, false}, {SentVirtualKey(0x11, 4), SentVirtualKey(0x11, 2)}, "Ctl, slid onto the blank"},
  };
  for (const auto& c : cases) {
    ClearEvents();
    Press(OnScreen(c.press.x, c.press.lastPixel), OnScreen(c.press.y, c.press.lastPixel));
    Lift(OnScreen(c.lift.x, c.lift.lastPixel), OnScreen(c.lift.y, c.lift.lastPixel));
    EXPECT_THAT(Events(), ElementsAreArray(c.sent)) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
  }
}

// MAKELPARAM packs -1 as 0xFFFF, which lies on no key. The release still goes out, because it
// belongs to the key that was pressed and not to the point of the lift.
TEST_F(SoftKeyboardTest, ALiftLeftOfTheWindowIsOffEveryKey) {
  OpenPanel();
  SwitchToEnglish();
  const POINT esc = KeyCentre(kEsc);
  Press(esc.x, esc.y);
  // The stylus was captured: lifted one pixel left of the window.
  SendMessageW(sip_, WM_LBUTTONUP, 0, MAKELPARAM(-1, esc.y));
  EXPECT_THAT(Events(), ElementsAre(SentVirtualKey(0x1B, 4), SentVirtualKey(0x1B, 2))) << "released all the same";
}

// A key whose stylus capture is taken away is released then, once: Ctl,
// Alt, CAP and the others never stay down for the application.
TEST_F(SoftKeyboardTest, APressWhoseCaptureIsLostEndsWithItsRelease) {
  OpenPanel();
  SwitchToEnglish();
  const struct {
    int key;
    std::vector<std::string> sent;
  } cases[] = {
      {kCtl, {SentVirtualKey(0x11, 4), SentVirtualKey(0x11, 2)}},
      {kCap, {SentVirtualKey(0x14, 4), SentVirtualKey(0x14, 2)}},
      {kAlt, {SentVirtualKey(0x00, 4), SentVirtualKey(0x00, 2)}},
      {kA, Text("a")},
  };
  for (const auto& c : cases) {
    ClearEvents();
    const POINT p = KeyCentre(c.key);
    Press(p.x, p.y);
    ASSERT_EQ(GetCapture(), sip_);
    // Windows tells the window that loses the capture with WM_CAPTURECHANGED. That message has to
    // end the press, since the lift now goes to the other window.
    SetCapture(probe_);  // another window takes the stylus
    PumpUntilSettled();
    // With no pressed key remembered, the late lift below finds nothing to release, so the release
    // is not sent twice.
    EXPECT_EQ(Panel.pressedKey, nullptr) << "key " << c.key;
    // Frees the capture held by the other window, so that the next round starts with none.
    ReleaseCapture();
    Lift(p.x, p.y);  // a late lift sends nothing more
    EXPECT_THAT(Events(), ElementsAreArray(c.sent)) << "key " << c.key;
  }
}

TEST_F(SoftKeyboardTest, APressOffEveryKeyTakesNoCaptureAndSendsNothing) {
  OpenPanel();
  SwitchToEnglish();
  // Column 239 lies to the right of the last key in every row.
  Press(OnScreen(239, false), OnScreen(20, false));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Panel.pressedIndex, -1);
  Lift(OnScreen(239, false), OnScreen(20, false));
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(SoftKeyboardTest, PressedLookIsTheKeyShiftedOnePixelRightUntilTheRelease) {
  OpenPanel();
  Repaint();
  const KeyBox box = GetKeyRect(kB);
  const int y = box.top + box.height / 2;
  const int firstColumn = box.left;           // the key's own first column: not inverted
  const int pastRight = box.left + box.width;  // one pixel right of the key: inverted
  const int inside = box.left + box.width / 2;
  const COLORREF before[] = {PixelAt(firstColumn, y), PixelAt(inside, y), PixelAt(pastRight, y),
                             PixelAt(pastRight + 1, y)};
  const POINT p = KeyCentre(kB);
  Press(p.x, p.y);
  EXPECT_EQ(PixelAt(firstColumn, y), before[0]);
  // Inverting flips all 24 colour bits, so the exclusive or predicts the pixel whatever the
  // picture holds there. For a key with left edge 100 and width 20 the inverted columns are 101 to
  // 120: column 100 keeps its colour, 120 changes and 121 does not.
  EXPECT_EQ(PixelAt(inside, y), before[1] ^ 0xFFFFFF);
  EXPECT_EQ(PixelAt(pastRight, y), before[2] ^ 0xFFFFFF);
  EXPECT_EQ(PixelAt(pastRight + 1, y), before[3]);
  Lift(p.x, p.y);
  EXPECT_EQ(PixelAt(inside, y), before[1]);
  EXPECT_EQ(PixelAt(pastRight, y), before[2]);
  // A second release without a press leaves the picture alone.
  Lift(p.x, p.y);
  // Inverting twice restores a pixel. A lift that inverted without a press before it would leave
  // the key looking pressed.
  EXPECT_EQ(PixelAt(inside, y), before[1]);
}

TEST_F(SoftKeyboardTest, ThePictureIsTheKeyboardBitmapStretchedOverTheWindow) {
  OpenPanel();
  Repaint();
  HBITMAP picture = LoadBitmapW(Panel.moduleInstance, MAKEINTRESOURCEW(101));
  ASSERT_NE(picture, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(memory, picture);
  int compared = 0;
  // Samples every fifth key along its middle row, which keeps the slow GetPixel calls few and
  // still spreads them over the keyboard.
  for (int i = 0; i < kKeyCount; i += 5) {
    const KeyRect& r = kKeyRects[i];
    for (int dx = 1; dx < r.width; dx += 4) {
      // These are layout units and at the same time pixels of the bitmap. The window shows the
      // same point at DisplayScale times both coordinates, so at scale 2 bitmap pixel 10,8 is
      // compared with window pixel 20,16.
      const int x = r.x + dx, y = r.y + r.height / 2;
      EXPECT_EQ(PixelAt(x * DisplayScale, y * DisplayScale), GetPixel(memory, x, y)) << x << "," << y;
      ++compared;
    }
  }
  // A bitmap cannot be deleted while it is selected into a device context, so the previous one
  // goes back first.
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(picture);
  // Makes sure that the loops compared something, since with no samples the test would pass
  // unnoticed.
  EXPECT_GT(compared, 50);
}

TEST_F(SoftKeyboardTest, AKeyboardBitmapThatCannotBeLoadedIsLeftOut) {
  // The library loaded from a module without the keyboard bitmap.
  UnloadModule();
  LoadModule(GetModuleHandleW(L"kernel32.dll"));
  OpenPanel();
  HDC dc = GetDC(sip_);
  // The window is painted black by hand and then asked to repaint. Any picture drawn would cover
  // the black, so black left at the keys' centres shows that nothing was drawn.
  PatBlt(dc, 0, 0, PanelWidth, PanelHeight, BLACKNESS);
  ReleaseDC(sip_, dc);
  Repaint();
  for (int i = 0; i < kKeyCount; i += 7) {
    const POINT p = KeyCentre(i);
    EXPECT_EQ(PixelAt(p.x, p.y), RGB(0, 0, 0)) << "key " << i;
  }
  // Taps still work without the picture.
  SwitchToEnglish();
  // The bitmap is missing but the key tables are not, so hit testing and sending go on as usual.
  TapKey(kA);
  EXPECT_THAT(Events(), ElementsAre(SentString("a")));
}

TEST_F(SoftKeyboardTest, WithoutACallbackNothingIsSentAndThePressedLookStillGoes) {
  OpenPanel();
  SwitchToEnglish();
  SetHostCallback(nullptr);
  Repaint();
  const KeyBox box = GetKeyRect(kEnterLower);
  const int x = box.left + box.width / 2, y = box.top + box.height / 2;
  const COLORREF before = PixelAt(x, y);
  // The two Shift taps go to Chinese and back, so English is expected at the end. The single
  // apostrophe is what leaves quoteOpen at 0.
  for (int key : {kEsc, kEnterLower, kTab, kA, kComma, kApostrophe, kUp, kShift, kShift}) TapKey(key);
  // Enter was pressed and lifted among the taps. Its inverted look has to be undone even when
  // there is nobody to send its events to.
  EXPECT_EQ(PixelAt(x, y), before);
  SetHostCallback(&host_);
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_EQ(Panel.englishMode, 1) << "mode switches still happen";
  EXPECT_EQ(Panel.quoteOpen, 0) << "the quotation mark still alternates";
}

}  // namespace
