// The candidate bar: where it is made, its buttons and their edges, taps on
// candidates, dragging, and its picture.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ime/engine/candidate_line.h"
#include "ime/engine/composition.h"
#include "ime/engine/module_values.h"
#include "ime/resources/resource_ids.h"
#include "ime/ui/candidate_bar.h"
#include "ime/ui/panel_state.h"
#include "ime/ui/ui_module.h"
#include "platform/device/sip_standin.h"
#include "platform/win32/bar_font.h"
#include "tests/support/desktop_window.h"
#include "tests/support/panel_arrange.h"
#include "tests/ui/ui_host.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const int kShiftKey = 40;

TEST(BarButtonAtTest, ButtonsIncludeTheirLeftAndTopEdgesOnly) {
  const int s = DisplayScale;
  const struct {
    int x, y;  // unscaled; the point is their scaled value plus the offsets
    int dx, dy;
    int button;
  } cases[] = {
      {112, 20, 0, 0, kBarMode},      // a tap well inside the mode button
      {120, 20, 0, 0, -1},            // its right edge is outside
      {105, 17, 0, 0, kBarMode},      // top-left corner
      {105, 17, -1, 0, -1},           // one pixel left of it
      {105, 17, 0, -1, -1},           // one pixel above it
      {119, 31, s - 1, -1, kBarMode},  // last pixel inside
      {112, 31, 0, 0, -1},            // bottom edge
      {124, 17, 0, 0, kBarHelp},      {139, 20, 0, 0, -1},
      {143, 17, 0, 0, kBarKeyboard},  {158, 20, 0, 0, -1},
      {162, 17, 0, 0, kBarPunct},     {177, 20, 0, 0, -1},
      {181, 17, 0, 0, kBarClose},     {195, 30, s - 1, s - 1, kBarClose},
      {196, 20, 0, 0, -1},            {60, 24, 0, 0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BarButtonAt(c.x * s + c.dx, c.y * s + c.dy), c.button) << c.x << "," << c.y;
  }
}

// The panel functions as the stand-in library receives them.
std::vector<std::string> SipCalls;
BOOL SipGetInfoResult = TRUE;

BOOL WINAPI RecordShowIm(DWORD flags) {
  SipCalls.push_back("SipShowIM " + std::to_string(flags));
  return TRUE;
}
BOOL WINAPI RecordGetInfo(SIPINFO* info) {
  SipCalls.push_back("SipGetInfo size " + std::to_string(info->cbSize));
  if (!SipGetInfoResult) return FALSE;
  info->fdwFlags = SIPF_ON | SIPF_DOCKED;
  info->rcSipRect = RECT{0, 240, 240, 320};
  return TRUE;
}
BOOL WINAPI RecordSetInfo(SIPINFO* info) {
  SipCalls.push_back("SipSetInfo flags " + std::to_string(info->fdwFlags) + " panel top " +
                     std::to_string(info->rcSipRect.top));
  return TRUE;
}

class CandidateBarTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    SipCalls.clear();
    SipGetInfoResult = TRUE;
    const SipStandInHandlers handlers = {RecordShowIm, RecordGetInfo, RecordSetInfo};
    SipStandInSetHandlers(&handlers);
  }
  void TearDown() override {
    SipStandInSetHandlers(nullptr);
    UiTest::TearDown();
  }

  COLORREF BarPixel(int x, int y) {
    HDC dc = GetDC(Panel.hwndBar);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(Panel.hwndBar, dc);
    return c;
  }
  void RepaintBar() {
    InvalidateRect(Panel.hwndBar, nullptr, TRUE);
    UpdateWindow(Panel.hwndBar);
  }
  // Whether the bar shows bitmap id stretched into a rectangle of its client
  // area (the whole bitmap; into null: at (0, 0) at the display scale).
  // Compares one pixel of every bitmap pixel that lies on the client area.
  ::testing::AssertionResult ShowsBitmap(int id, const PixelRect* into) {
    HBITMAP picture = LoadBitmapW(Panel.moduleInstance, MAKEINTRESOURCEW(id));
    if (!picture) return ::testing::AssertionFailure() << "bitmap " << id << " missing";
    BITMAP info = {};
    GetObjectW(picture, sizeof info, &info);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, picture);
    RECT client;
    GetClientRect(Panel.hwndBar, &client);
    const int left = into ? into->left : 0, top = into ? into->top : 0;
    const int s = into ? (into->right - into->left) / info.bmWidth : DisplayScale;
    const int textBottom = Line.hitBoxCount > 0 ? Line.hitBoxes[0].bottom : 0;
    int mismatches = 0, compared = 0;
    std::string first;
    for (int y = 0; y < info.bmHeight; ++y) {
      for (int x = 0; x < info.bmWidth; ++x) {
        const int bx = left + x * s, by = top + y * s;
        if (bx >= client.right || by >= client.bottom) continue;
        // The text is drawn over the pictures: its first row is left out.
        if (by < textBottom) continue;
        if (!into && by < BarButtonRects[kBarMode].top) continue;
        if (!into && bx < BarButtonRects[kBarMode].left) continue;
        // So are the buttons that show an alternative face now.
        const int button = BarButtonAt(bx, by);
        if (!into && ((button == kBarPunct && Panel.chinesePunct == 1) ||
                      (button == kBarKeyboard && Panel.keyboardShown == 0) ||
                      (button == kBarMode && Panel.chineseFace == 0))) {
          continue;
        }
        const COLORREF shown = BarPixel(bx, by), drawn = GetPixel(memory, x, y);
        if (shown == CLR_INVALID) continue;  // below the screen's bottom edge
        ++compared;
        if (shown != drawn && mismatches++ < 4) {
          char line[96];
          std::snprintf(line, sizeof line, " (%d,%d) shows %06lX, bitmap %06lX", bx, by, shown, drawn);
          first += line;
        }
      }
    }
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(picture);
    if (compared == 0) return ::testing::AssertionFailure() << "nothing compared";
    if (mismatches) return ::testing::AssertionFailure() << mismatches << " of " << compared << " differ:" << first;
    return ::testing::AssertionSuccess();
  }
};

TEST_F(CandidateBarTest, ANewBarIsMadeAboveThePanelWithTheScaledSize) {
  OpenPanel();
  ASSERT_NE(Panel.hwndBar, nullptr);
  const struct {
    int screenWidth;
    RECT expected;
  } cases[] = {
      {240, {10, 206, 212, 240}},  // 240 x 320 at scale 1, the panel from y = 240
      {480, {10, 412, 414, 480}},  // 480 x 640 at scale 2, the panel from y = 480
  };
  bool matched = false;
  for (const auto& c : cases) {
    if (GetSystemMetrics(SM_CXSCREEN) != c.screenWidth) continue;
    matched = true;
    const RECT bar = BarRect();
    EXPECT_EQ(bar.left, c.expected.left);
    EXPECT_EQ(bar.top, c.expected.top);
    EXPECT_EQ(bar.right, c.expected.right);
    EXPECT_EQ(bar.bottom, c.expected.bottom);
  }
  // Whatever the size: the bar lies on the screen and meets no part of the panel.
  const RECT bar = BarRect();
  RECT keyboard, overlap;
  GetWindowRect(sip_, &keyboard);
  EXPECT_FALSE(IntersectRect(&overlap, &bar, &keyboard));
  EXPECT_GE(bar.left, 0);
  EXPECT_GE(bar.top, 0);
  EXPECT_LE(bar.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_LE(bar.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_TRUE(matched) << "a screen size of the table";
  EXPECT_TRUE(IsWindowVisible(Panel.hwndBar));
  EXPECT_EQ(GetWindow(Panel.hwndBar, GW_OWNER), panel_) << "owned by the SIP window's top-level window";
  EXPECT_TRUE(GetWindowLongW(Panel.hwndBar, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(Line.barWindow, Panel.hwndBar) << "the candidate line measures on the bar";
  TapKey(kShiftKey);
  EXPECT_EQ(Line.barWindow, nullptr) << "and is told when the bar is gone";
}

// The bar's class and styles as the platform reports them: a bordered popup
// on top of everything that never takes the focus. Top-level windows also
// get WS_CLIPSIBLINGS from the platform itself.
TEST_F(CandidateBarTest, TheBarIsABorderedTopmostPopupThatTakesNoFocus) {
  OpenPanel();
  ASSERT_NE(Panel.hwndBar, nullptr);
  wchar_t text[32] = {};
  GetClassNameW(Panel.hwndBar, text, 32);
  EXPECT_STREQ(text, L"DuloPanel");
  EXPECT_EQ(GetWindowTextLengthW(Panel.hwndBar), 0);
  const DWORD style = static_cast<DWORD>(GetWindowLongW(Panel.hwndBar, GWL_STYLE));
  EXPECT_EQ(style & ~DWORD(WS_CLIPSIBLINGS), 0x92800000u) << std::hex << style;
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(Panel.hwndBar, GWL_EXSTYLE));
  EXPECT_EQ(exStyle, 0x08000008u) << std::hex << exStyle;
  EXPECT_EQ(DesktopWindowModule(Panel.hwndBar), Panel.moduleInstance);
  // The class: no class style, 4 bytes per window, the stock white brush.
  EXPECT_EQ(GetClassLongW(Panel.hwndBar, GCL_STYLE), 0u);
  EXPECT_EQ(GetClassLongW(Panel.hwndBar, GCL_CBWNDEXTRA), 4u);
  EXPECT_EQ(GetClassLongW(Panel.hwndBar, GCL_CBCLSEXTRA), 0u);
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(GetClassLongPtrW(Panel.hwndBar, GCLP_HBRBACKGROUND)),
            GetStockObject(WHITE_BRUSH));
}

TEST_F(CandidateBarTest, TheModeButtonSwitchesToEnglishAndKeepsCapture) {
  OpenPanel();
  HWND bar = Panel.hwndBar;
  const int s = DisplayScale;
  TapBar(120 * s, 20 * s);  // its right edge
  EXPECT_EQ(Panel.englishMode, 0);
  TapBar(112 * s, 20 * s);
  EXPECT_EQ(Panel.englishMode, 1);
  EXPECT_EQ(Panel.chineseFace, 0);
  EXPECT_EQ(Panel.chinesePunct, 0);
  EXPECT_EQ(Panel.hwndBar, bar) << "the bar stays";
  EXPECT_TRUE(HotkeyHeld(0, 'A')) << "and the hotkeys";
  TapText("a,");
  EXPECT_THAT(Events(), ElementsAre(SentString("a"), SentString(",")));
  TapButton(kBarMode);
  EXPECT_EQ(Panel.englishMode, 0);
  EXPECT_EQ(Panel.chineseFace, 1);
  EXPECT_EQ(Panel.chinesePunct, 1);
}

TEST_F(CandidateBarTest, ThePunctuationButtonFlipsTheMarks) {
  OpenPanel();
  TapButton(kBarPunct);
  TapText(",");
  TapButton(kBarPunct);
  TapText(",");
  EXPECT_THAT(Events(), ElementsAre(SentString(","), SentString("，")));
}

TEST_F(CandidateBarTest, TheKeyboardButtonHidesAndShowsTheHostsPanel) {
  OpenPanel();
  TapButton(kBarKeyboard);
  EXPECT_FALSE(IsWindowVisible(panel_));
  EXPECT_EQ(Panel.keyboardShown, 0);
  EXPECT_TRUE(IsWindowVisible(Panel.hwndBar));
  TapButton(kBarKeyboard);
  EXPECT_TRUE(IsWindowVisible(panel_));
  EXPECT_EQ(Panel.keyboardShown, 1);
  EXPECT_TRUE(IsWindowVisible(Panel.hwndBar));
}

TEST_F(CandidateBarTest, TheCloseButtonHidesTheBarAndTurnsThePanelOff) {
  OpenPanel();
  TapButton(kBarClose);
  EXPECT_FALSE(IsWindowVisible(Panel.hwndBar));
  EXPECT_THAT(SipCalls, ElementsAre("SipShowIM 0", "SipGetInfo size 48", "SipSetInfo flags 0 panel top 240"));
  EXPECT_EQ(Panel.englishMode, 0);
  EXPECT_THAT(Events(), IsEmpty());
  // The bar is seen again when capture mode makes a new one.
  TypeKey(VK_SPACE, {VK_CONTROL});
  TypeKey(VK_SPACE, {VK_CONTROL});
  ASSERT_NE(Panel.hwndBar, nullptr);
  EXPECT_TRUE(IsWindowVisible(Panel.hwndBar));
}

TEST_F(CandidateBarTest, ThePanelRecordIsNotWrittenBackWhenItCouldNotBeRead) {
  OpenPanel();
  SipGetInfoResult = FALSE;
  TapButton(kBarClose);
  EXPECT_THAT(SipCalls, ElementsAre("SipShowIM 0", "SipGetInfo size 48"));
}

TEST_F(CandidateBarTest, TheHelpButtonStartsTheBrowserWithTheHelpPage) {
  // A stand-in browser that writes the command line it was given.
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring probe(own);
  probe = probe.substr(0, probe.find_last_of(L"\\/") + 1) + L"ui_helper.exe";
  ASSERT_TRUE(CopyFileW(probe.c_str(), L"\\WINDOWS\\IESAMPLE.EXE", FALSE)) << GetLastError();
  RemoveDeviceFile(u"\\Windows\\help_probe.txt");
  OpenPanel();
  TapButton(kBarHelp);
  std::string written;
  for (int i = 0; i < 500 && !ReadDeviceFile(u"\\Windows\\help_probe.txt", &written); ++i) Sleep(20);
  DeleteFileW(L"\\WINDOWS\\IESAMPLE.EXE");
  RemoveDeviceFile(u"\\Windows\\help_probe.txt");
  EXPECT_EQ(written, "\\WINDOWS\\duloce.htm");
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(CandidateBarTest, AHelpBrowserThatIsMissingDoesNothing) {
  OpenPanel();
  TapButton(kBarHelp);
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_NE(Panel.hwndBar, nullptr);
}

TEST_F(CandidateBarTest, TapsOnCandidatesSelectInsideTheirHitBoxesOnly) {
  InstallTable(NiTable());
  OpenPanel();
  TapText("ni");
  ASSERT_GE(Line.hitBoxCount, 3);
  const PixelRect b0 = Line.hitBoxes[0], b1 = Line.hitBoxes[1];
  ASSERT_EQ(b0.left, 2);
  ASSERT_EQ(b1.left, b0.right);
  const int midY = (b0.top + b0.bottom) / 2;
  const struct {
    int x, y;
    int candidate;  // -1: nothing
    const char* what;
  } cases[] = {
      {b0.left, midY, -1, "left edge of box 0"},
      {b0.left + 1, midY, 0, "just inside box 0"},
      {b0.right, midY, -1, "border of boxes 0 and 1"},
      {b1.left + 1, midY, 1, "one pixel right of the border"},
      {b1.left + 1, b0.top, -1, "top edge"},
      {b1.left + 1, b0.top + 1, 1, "just below the top edge"},
      {b1.left + 1, b0.bottom, -1, "bottom edge"},
      {b1.left + 1, b0.bottom - 1, 1, "just above the bottom edge"},
      {Line.hitBoxes[Line.hitBoxCount - 1].right + 1, midY, -1, "right of the last box"},
  };
  for (const auto& c : cases) {
    ClearEvents();
    TapBar(c.x, c.y);
    if (c.candidate < 0) {
      EXPECT_THAT(Events(), IsEmpty()) << c.what;
    } else {
      EXPECT_THAT(Events(), ElementsAre(SentString(kNiCandidates[c.candidate]))) << c.what;
      TapText("ni");  // compose again for the next case
    }
  }
}

TEST_F(CandidateBarTest, WithoutTheSipWindowNoCandidateTapIsForwarded) {
  InstallTable(NiTable());
  OpenPanel();
  TapText("ni");
  const PixelRect b0 = Line.hitBoxes[0];
  {
    SipWindowForgotten forgotten;
    TapBar(b0.left + 3, (b0.top + b0.bottom) / 2);
  }
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(CandidateBarTest, DraggingMovesTheBarWithTheStylus) {
  OpenPanel();
  HWND bar = Panel.hwndBar;
  const RECT home = BarRect();
  const int s = DisplayScale;
  const int x = 60 * s, y = 24 * s;  // the composition area: no button, no candidate
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  EXPECT_EQ(BarRect().left, home.left) << "the first move only starts the drag";
  EXPECT_EQ(GetCapture(), bar);
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 20, y - 100));
  RECT moved = BarRect();
  EXPECT_EQ(moved.left, home.left + 20);
  EXPECT_EQ(moved.top, home.top - 100);
  // The stylus left of the bar: the client point is negative, and the bar
  // stops at the screen's left edge.
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-20, y));
  moved = BarRect();
  EXPECT_EQ(moved.left, 0) << "not " << home.left + 20 - 20 - x;
  EXPECT_EQ(moved.top, home.top - 100);
  EXPECT_EQ(moved.right - moved.left, home.right - home.left);
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(-20, y));
  EXPECT_EQ(BarRect().left, moved.left);
  EXPECT_EQ(GetCapture(), nullptr);
  // A move without the stylus down does nothing.
  SendMessageW(bar, WM_MOUSEMOVE, 0, MAKELPARAM(x + 50, y));
  EXPECT_EQ(BarRect().left, moved.left);
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(CandidateBarTest, APressOnACandidateSelectsItAndTheBarThenMoves) {
  InstallTable(NiTable());
  OpenPanel();
  HWND bar = Panel.hwndBar;
  TapText("ni");
  const RECT home = BarRect();
  const PixelRect b0 = Line.hitBoxes[0];
  const int x = b0.left + 3, y = (b0.top + b0.bottom) / 2;
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  EXPECT_THAT(Events(), ElementsAre(SentString("你")));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 15, y - 40));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(x + 15, y - 40));
  EXPECT_EQ(BarRect().left, home.left + 15);
  EXPECT_EQ(BarRect().top, home.top - 40);
}

TEST_F(CandidateBarTest, TheBarNeverTakesTheFocusFromTheApplication) {
  InstallTable(NiTable());
  PanelOptions options;
  options.curfollow = 0;
  OpenPanel(options);
  Application app(true);
  ASSERT_EQ(GetForegroundWindow(), app.window());
  // A new bar, made by capture mode. While the desktop is still settling the
  // new foreground window it can drop a chord sent through SendInput before
  // any hotkey sees it, so a chord that changed nothing is typed once more.
  auto switchMode = [this](int32_t english) {
    for (int tries = 0; tries < 3 && Panel.englishMode != english; ++tries) {
      TypeKey(VK_SPACE, {VK_CONTROL});
      PumpUntil([english] { return Panel.englishMode == english; });
    }
    return Panel.englishMode == english;
  };
  PumpUntilSettled();
  ASSERT_TRUE(switchMode(1));
  ASSERT_TRUE(switchMode(0));
  ASSERT_TRUE(PumpUntil([] { return Panel.hwndBar != nullptr; }));
  EXPECT_TRUE(IsWindowVisible(Panel.hwndBar));
  EXPECT_EQ(GetForegroundWindow(), app.window());
  // A real tap on its second candidate.
  TypeKeys({'N', 'I'});
  ASSERT_TRUE(PumpUntil([] { return Composition() == "ni" && Line.hitBoxCount > 1; }));
  POINT p = {Line.hitBoxes[1].left + 3, (Line.hitBoxes[0].top + Line.hitBoxes[0].bottom) / 2};
  ClientToScreen(Panel.hwndBar, &p);
  ClickScreen(p);
  PumpUntil([this] { return !Events().empty(); });
  EXPECT_THAT(Events(), ElementsAre(SentString("泥")));
  EXPECT_EQ(GetForegroundWindow(), app.window());
  EXPECT_EQ(app.Focus(), app.edit());
}

TEST_F(CandidateBarTest, ARealStylusDragMovesTheBar) {
  OpenPanel();
  const RECT home = BarRect();
  const int s = DisplayScale;
  POINT from = {60 * s, 24 * s};
  ClientToScreen(Panel.hwndBar, &from);
  DragScreen(from, POINT{from.x + 21, from.y - 60});
  EXPECT_EQ(BarRect().left, home.left + 20) << "the bar follows from the first move";
  EXPECT_EQ(BarRect().top, home.top - 60);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(CandidateBarTest, ADragOntoTheKeysOrOffTheScreenStopsAtTheirEdge) {
  OpenPanel();
  HWND bar = Panel.hwndBar;
  const int s = DisplayScale;
  const int x = 60 * s, y = 24 * s;
  RECT keyboard;
  GetWindowRect(sip_, &keyboard);
  const struct {
    const char* what;
    int dx, dy;  // from the bar's place, screen pixels
    bool (*holds)(const RECT& bar, const RECT& keyboard);
  } cases[] = {
      {"onto the keys: just above them", 0, 40 * s,
       [](const RECT& b, const RECT& k) { return b.bottom == k.top; }},
      {"far below the screen: just above the keys", 0, 400 * s,
       [](const RECT& b, const RECT& k) { return b.bottom == k.top; }},
      {"off the top: at the top edge", 0, -400 * s, [](const RECT& b, const RECT&) { return b.top == 0; }},
      {"off the right: at the right edge", 300 * s, -50 * s,
       [](const RECT& b, const RECT&) { return b.right == GetSystemMetrics(SM_CXSCREEN); }},
  };
  for (const auto& c : cases) {
    const RECT before = BarRect();
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    // Client points relative to where the bar was when the drag began.
    POINT to = {before.left + x + c.dx, before.top + y + c.dy};
    RECT now = BarRect();
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x - now.left, to.y - now.top));
    now = BarRect();
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(to.x - now.left, to.y - now.top));
    const RECT after = BarRect();
    RECT overlap;
    EXPECT_FALSE(IntersectRect(&overlap, &after, &keyboard)) << c.what;
    EXPECT_TRUE(c.holds(after, keyboard)) << c.what << ": " << after.left << "," << after.top;
    EXPECT_GE(after.left, 0) << c.what;
    EXPECT_LE(after.bottom, GetSystemMetrics(SM_CYSCREEN)) << c.what;
  }
}

TEST_F(CandidateBarTest, ShowingTheKeyboardAgainMovesTheBarOffIt) {
  OpenPanel();
  HWND bar = Panel.hwndBar;
  const struct {
    const char* what;
    std::function<void()> show;
  } ways[] = {
      {"the bar's keyboard button", [this] { TapButton(kBarKeyboard); }},
      {"the host's own button", [this] { ShowWindow(panel_, SW_SHOW); }},
  };
  for (const auto& way : ways) {
    TapButton(kBarKeyboard);
    ASSERT_EQ(Panel.keyboardShown, 0);
    // With the keys hidden the bar may be dragged down where they were.
    const int s = DisplayScale;
    const int x = 60 * s, y = 24 * s;
    SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y + 60 * s));
    SendMessageW(bar, WM_LBUTTONUP, 0, MAKELPARAM(x, y + 60 * s));
    RECT keyboard, overlap;
    GetWindowRect(sip_, &keyboard);
    RECT below = BarRect();
    ASSERT_TRUE(IntersectRect(&overlap, &below, &keyboard)) << way.what << ": the hidden keys' place is free";
    way.show();
    PumpUntilSettled();
    EXPECT_EQ(Panel.keyboardShown, 1) << way.what;
    const RECT shown = BarRect();
    EXPECT_FALSE(IntersectRect(&overlap, &shown, &keyboard)) << way.what;
    EXPECT_EQ(shown.bottom, keyboard.top) << way.what;
    EXPECT_EQ(shown.left, below.left) << way.what;
  }
}

TEST_F(CandidateBarTest, TheBarAnswersGetFontWithTheFontOfItsRow) {
  InstallTable(NiTable());
  OpenPanel();
  TapText("ni");
  ASSERT_GT(Line.hitBoxCount, 2);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(Panel.hwndBar, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW described = {};
  ASSERT_EQ(GetObjectW(font, sizeof described, &described), static_cast<int>(sizeof described));
  RECT client;
  GetClientRect(Panel.hwndBar, &client);
  EXPECT_EQ(described.lfHeight, (client.bottom - 2) / 2) << "half the text room: two rows";
  // Measured in that font, the labels end where their hit boxes end.
  HDC dc = GetDC(Panel.hwndBar);
  HGDIOBJ previous = SelectObject(dc, font);
  const wchar_t* row = reinterpret_cast<const wchar_t*>(Line.lineText);
  const std::wstring labels[] = {L"1.你", L"1.你2;泥", L"1.你2;泥3.尼"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(std::wstring(row).compare(0, labels[i].size(), labels[i]), 0) << i;
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32W(dc, row, static_cast<int>(labels[i].size()), &size));
    EXPECT_EQ(Line.hitBoxes[i].right, size.cx + 2) << i;
  }
  SelectObject(dc, previous);
  ReleaseDC(Panel.hwndBar, dc);
  // A new bar has a font of its own; the old one's is gone with it.
  TypeKey(VK_SPACE, {VK_CONTROL});
  PumpUntil([] { return Panel.hwndBar == nullptr; });
  TypeKey(VK_SPACE, {VK_CONTROL});
  ASSERT_TRUE(PumpUntil([] { return Panel.hwndBar != nullptr; }));
  EXPECT_NE(SendMessageW(Panel.hwndBar, WM_GETFONT, 0, 0), 0);
}

TEST_F(CandidateBarTest, ThePictureShowsTheBackgroundTheFacesAndTheText) {
  InstallTable(NiTable());
  OpenPanel();
  TapText("ni");
  RepaintBar();
  EXPECT_TRUE(ShowsBitmap(IDB_BAR, nullptr)) << "the background with the buttons";
  EXPECT_TRUE(ShowsBitmap(IDB_FACE_CHINESE_PUNCT, &BarButtonRects[kBarPunct])) << "Chinese marks are on";
  // Text: the candidates on the first row are drawn (not white).
  int dark = 0;
  for (int x = 2; x < Line.hitBoxes[0].right; ++x) {
    for (int y = 1; y < BarButtonRects[kBarMode].top; ++y) dark += BarPixel(x, y) != RGB(255, 255, 255);
  }
  EXPECT_GT(dark, 0);
  // The mode button takes plain marks with 英: both faces change at once.
  TapButton(kBarMode);
  UpdateWindow(Panel.hwndBar);
  EXPECT_TRUE(ShowsBitmap(IDB_FACE_ENGLISH, &BarButtonRects[kBarMode]));
  EXPECT_FALSE(ShowsBitmap(IDB_FACE_CHINESE_PUNCT, &BarButtonRects[kBarPunct]));
  TapButton(kBarKeyboard);
  UpdateWindow(Panel.hwndBar);
  EXPECT_TRUE(ShowsBitmap(IDB_FACE_KEYBOARD_HIDDEN, &BarButtonRects[kBarKeyboard]));
  TapButton(kBarKeyboard);
  UpdateWindow(Panel.hwndBar);
  EXPECT_FALSE(ShowsBitmap(IDB_FACE_KEYBOARD_HIDDEN, &BarButtonRects[kBarKeyboard]));
}

// Each face shows the state it names after every kind of switch, whatever
// made it, as soon as the bar is drawn again: no full repaint is waited for.
TEST_F(CandidateBarTest, EachFaceFollowsItsStateAfterEverySwitch) {
  OpenPanel();
  const struct {
    const char* what;
    std::function<void()> act;
    bool english;       // 英 on the mode button
    bool chineseMarks;  // the Chinese punctuation face
    bool keysHidden;    // the greyed keyboard face
  } steps[] = {
      {"at the start", [] {}, false, true, false},
      {"CapsLock: upper-case English", [this] { TypeKey(VK_CAPITAL); }, true, false, false},
      {"CapsLock again", [this] { TypeKey(VK_CAPITAL); }, false, true, false},
      {"the mode button", [this] { TapButton(kBarMode); }, true, false, false},
      {"Ctrl+Space back to Chinese, the bar staying", [this] { TypeKey(VK_SPACE, {VK_CONTROL}); }, false, false,
       false},
      {"the punctuation button", [this] { TapButton(kBarPunct); }, false, true, false},
      {"the mode button again", [this] { TapButton(kBarMode); }, true, false, false},
      {"the hardware Shift back to Chinese", [this] { TypeKey(VK_SHIFT); }, false, false, false},
      {"the hardware Shift there and back: a new bar",
       [this] {
         TypeKey(VK_SHIFT);
         TypeKey(VK_SHIFT);
       },
       false, false, false},
      {"the soft Shift there and back",
       [this] {
         TapKey(40);
         TapKey(40);
       },
       false, false, false},
      {"the keyboard button", [this] { TapButton(kBarKeyboard); }, false, false, true},
      {"the host shows its panel again", [this] { ShowWindow(panel_, SW_SHOW); }, false, false, false},
      {"the keyboard button hides it at the first tap", [this] { TapButton(kBarKeyboard); }, false, false, true},
      {"the keyboard button shows it", [this] { TapButton(kBarKeyboard); }, false, false, false},
      {"the panel hidden and shown by the host",
       [this] {
         ShowWindow(sip_, SW_HIDE);
         PumpUntilSettled();
         ShowWindow(sip_, SW_SHOW);
       },
       false, false, false},
  };
  for (const auto& step : steps) {
    step.act();
    PumpUntilSettled();
    ASSERT_NE(Panel.hwndBar, nullptr) << step.what;
    UpdateWindow(Panel.hwndBar);
    const bool english = static_cast<bool>(ShowsBitmap(IDB_FACE_ENGLISH, &BarButtonRects[kBarMode]));
    const bool chineseMarks = static_cast<bool>(ShowsBitmap(IDB_FACE_CHINESE_PUNCT, &BarButtonRects[kBarPunct]));
    const bool keysHidden = static_cast<bool>(ShowsBitmap(IDB_FACE_KEYBOARD_HIDDEN, &BarButtonRects[kBarKeyboard]));
    EXPECT_EQ(english, step.english) << step.what;
    EXPECT_EQ(chineseMarks, step.chineseMarks) << step.what;
    EXPECT_EQ(keysHidden, step.keysHidden) << step.what;
    EXPECT_EQ(IsWindowVisible(panel_) == FALSE, step.keysHidden) << step.what;
  }
}

// The two text rows are drawn in the font the candidate line measured with,
// which grows with the display, and whole: the bar shows exactly what the
// same text drawn on an unbounded canvas shows, descenders of q, g and y
// included, and that canvas has nothing below the bar's text room.
TEST_F(CandidateBarTest, TheTextGrowsWithTheDisplayAndNoGlyphIsClipped) {
  InstallTable({"qingyu 晴雨", "qingyu 情欲"});
  OpenPanel();
  TapText("qingyu");
  ASSERT_EQ(Composition(), "qingyu");
  ASSERT_GT(Line.hitBoxCount, 0);
  RepaintBar();
  RECT client;
  GetClientRect(Panel.hwndBar, &client);
  EXPECT_GE(Line.hitBoxes[0].bottom - Line.hitBoxes[0].top, 14 * DisplayScale) << "the row's height scales";
  EXPECT_LE(Line.hitBoxes[0].bottom, BarButtonRects[kBarMode].top) << "the first row lies above the buttons";

  const int width = client.right, height = client.bottom * 3;
  HDC screen = GetDC(nullptr);
  HDC canvas = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ previousBitmap = SelectObject(canvas, bitmap);
  PatBlt(canvas, 0, 0, width, height, WHITENESS);
  HFONT font = CreateBarFont(Panel.hwndBar);
  ASSERT_NE(font, nullptr);
  HGDIOBJ previousFont = SelectObject(canvas, font);
  RECT unbounded = {2, 1, width - 2, height};
  DrawTextW(canvas, reinterpret_cast<const wchar_t*>(Line.displayText), -1, &unbounded, 0);
  int below = 0, compared = 0, differ = 0, dark = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inked = GetPixel(canvas, x, y) != RGB(255, 255, 255);
      if (y >= client.bottom - 1) {
        below += inked;
        continue;
      }
      if (BarButtonAt(x, y) >= 0) continue;  // the button pictures lie under the text
      ++compared;
      dark += inked;
      differ += BarPixel(x, y) != GetPixel(canvas, x, y);
    }
  }
  SelectObject(canvas, previousFont);
  DeleteObject(font);
  SelectObject(canvas, previousBitmap);
  DeleteObject(bitmap);
  DeleteDC(canvas);
  EXPECT_EQ(below, 0) << "no glyph reaches below the text room";
  EXPECT_GT(dark, 0);
  EXPECT_EQ(differ, 0) << "of " << compared << " pixels";
}

// A spelling wider than the room left of the buttons shows its end, so the
// letter typed last is always seen, and no letter is ever drawn over a button.
TEST_F(CandidateBarTest, ALongSpellingShowsItsEndAndLeavesTheButtonsAlone) {
  InstallTable({"ma 吗"});
  OpenPanel();
  auto pixelsIn = [this](const PixelRect& r) {
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(BarPixel(x, y));
    return pixels;
  };
  auto buttonPixels = [&] {
    std::vector<COLORREF> pixels;
    for (int i = 0; i < kBarButtonCount; ++i) {
      std::vector<COLORREF> button = pixelsIn(BarButtonRects[i]);
      pixels.insert(pixels.end(), button.begin(), button.end());
    }
    return pixels;
  };
  const PixelRect& first = BarButtonRects[kBarMode];
  const PixelRect spellingRoom = {0, first.top, first.left, first.bottom};
  RepaintBar();
  const std::vector<COLORREF> plainButtons = buttonPixels();

  TapText("mmmmmmmmmmmmmm");  // far wider than the room at either scale
  ASSERT_EQ(Composition(), "mmmmmmmmmmmmmm");
  RepaintBar();
  const std::vector<COLORREF> fourteen = pixelsIn(spellingRoom);
  EXPECT_EQ(buttonPixels(), plainButtons) << "no letter is drawn over a button";

  TapText("i");
  ASSERT_EQ(Composition(), "mmmmmmmmmmmmmmi");
  RepaintBar();
  EXPECT_NE(pixelsIn(spellingRoom), fourteen) << "the letter typed last shows";
  EXPECT_EQ(buttonPixels(), plainButtons) << "no letter is drawn over a button";
}

TEST_F(CandidateBarTest, BitmapsThatCannotBeLoadedAreLeftOutAndTheTextStays) {
  // The library loaded from a module that holds none of the bar's bitmaps.
  UnloadModule();
  LoadModule(GetModuleHandleW(L"kernel32.dll"));
  OpenPanel();
  const struct {
    const char* what;
    std::function<void()> arrange;
    bool text;  // the composition shows
  } cases[] = {
      {"Chinese, a spelling, Chinese marks, the keyboard hidden",
       [this] { TapText("ni"), TapButton(kBarKeyboard); }, true},
      // 英, Chinese marks and the hidden keyboard: every face there is.
      {"English with Chinese marks", [this] { TapButton(kBarMode), TapButton(kBarPunct); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    RepaintBar();
    RECT client;
    GetClientRect(Panel.hwndBar, &client);
    int dark = 0, darkButtons = 0;
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) {
        if (BarPixel(x, y) == RGB(255, 255, 255)) continue;
        if (BarButtonAt(x, y) >= 0) ++darkButtons;
        ++dark;
      }
    }
    EXPECT_EQ(darkButtons, 0) << "no button or face is drawn";
    if (c.text) {
      EXPECT_GT(dark, 0) << "the composition ni is";
    }
  }
  EXPECT_EQ(Panel.chineseFace, 0);
  EXPECT_EQ(Panel.chinesePunct, 1);
  EXPECT_EQ(Panel.keyboardShown, 0);
}

}  // namespace
