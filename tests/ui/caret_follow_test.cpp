// Caret following: the bar's place below the caret, read by a probe that
// runs on the application's own thread, with the application's window
// procedure its own again afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ime/engine/module_values.h"
#include "ime/ui/caret_follow.h"
#include "ime/ui/panel_state.h"
#include "tests/ui/ui_host.h"

using ::testing::ElementsAre;

namespace {

// Each test notes where the bar stands, sends a key and compares the bar's rectangle afterwards,
// taking the expected place from the caret the test application reports. The panel is opened
// before the application's window, and the reference rectangle is read before the key, because the
// key is what may move the bar. Two tests check the place itself; the others hold one condition
// back, such as the caret, the option or the process, and expect the bar to stay.
class CaretFollowTest : public UiTest {
 protected:
  // Comparing this value before and after a key shows whether a replaced window procedure was put
  // back.
  LONG_PTR ProcOf(HWND window) { return GetWindowLongPtrW(window, GWLP_WNDPROC); }
};

TEST_F(CaretFollowTest, AKeyMovesTheBarBelowTheEditControlsCaret) {
  OpenPanel();
  Application app(true);
  ASSERT_EQ(GetForegroundWindow(), app.window());
  const LONG_PTR own = ProcOf(app.window());
  const CaretInfoState caret = app.ReadCaret();
  ASSERT_GT(caret.caretX, 30) << "the caret lies inside the edit control";
  const RECT home = BarRect();
  const int barWidth = home.right - home.left;
  TapText("n");
  const RECT moved = BarRect();
  // The bar starts one character right of the caret, pulled left if it would pass the screen's
  // edge. On a screen 480 wide, a bar of 240 with the caret at 300 and characters 8 wide would end
  // at 548, so x becomes 240.
  int x = caret.caretX + caret.charWidth;
  if (x + barWidth > GetSystemMetrics(SM_CXSCREEN)) x = GetSystemMetrics(SM_CXSCREEN) - barWidth;
  EXPECT_EQ(moved.left, x);
  // One and a half line heights below the caret's top, in integer arithmetic: a line height of 15
  // gives 45 / 2 = 22.
  EXPECT_EQ(moved.top, caret.caretY + 3 * caret.lineHeight / 2);
  EXPECT_EQ(moved.right - moved.left, barWidth);
  EXPECT_EQ(moved.bottom - moved.top, home.bottom - home.top);
  EXPECT_EQ(ProcOf(app.window()), own) << "the application's procedure is its own again";
  EXPECT_EQ(Panel.caret.caretX, caret.caretX);
  EXPECT_EQ(Panel.caret.lineHeight, caret.lineHeight);
}

// The application moved down in steps until its caret's line sits on the
// panel's top: below the caret while that is clear of the keys, above the
// caret's line once below would cover them, never on the keys.
TEST_F(CaretFollowTest, NearTheKeysTheBarGoesAboveTheCaretsLine) {
  OpenPanel();
  Application app(true);
  RECT keyboard;
  GetWindowRect(sip_, &keyboard);
  const int barHeight = BarRect().bottom - BarRect().top;
  int below = 0, above = 0;
  for (int lift = 140; lift >= 40; lift -= 10) {
    // A smaller lift puts the window lower. At a DisplayScale of 2, its top goes from 180 above
    // the keys to 80 above them.
    const int top = keyboard.top - lift * DisplayScale / 2 - 40;
    MoveWindow(app.window(), 30, top, 170, 120, TRUE);
    // The move changed the caret's place, so it is read anew each round, before the key.
    const CaretInfoState caret = app.ReadCaret();
    TapText("n");
    const RECT bar = BarRect();
    RECT overlap;
    EXPECT_FALSE(IntersectRect(&overlap, &bar, &keyboard)) << "caret at " << caret.caretY << ", bar at " << bar.top;
    EXPECT_GE(bar.top, 0);
    const int wanted = caret.caretY + 3 * caret.lineHeight / 2;
    // With the keys at 400, a bar 40 high and lines of 16, a caret at 330 wants 354 and ends at
    // 394, so it stays below. A caret at 340 would end at 404, so the bar's bottom goes to 340.
    // Touching the keys is allowed, as IntersectRect does not count shared edges.
    if (wanted + barHeight <= keyboard.top) {
      EXPECT_EQ(bar.top, wanted) << "caret at " << caret.caretY;
      ++below;
    } else if (caret.caretY - barHeight >= 0) {
      EXPECT_EQ(bar.bottom, caret.caretY) << "just above the caret's line, caret at " << caret.caretY;
      ++above;
    }
    TapKey(0);  // Esc: the spelling goes, the next round starts afresh
  }
  // Without both counts the loop could pass having met only one of the two placements.
  EXPECT_GT(below, 0);
  EXPECT_GT(above, 0);
}

TEST_F(CaretFollowTest, WithoutACaretTheBarStays) {
  OpenPanel();
  Application app(false);
  ASSERT_EQ(GetForegroundWindow(), app.window());
  const LONG_PTR own = ProcOf(app.window());
  const RECT home = BarRect();
  TapText("n");
  EXPECT_EQ(BarRect().left, home.left);
  EXPECT_EQ(BarRect().top, home.top);
  EXPECT_EQ(ProcOf(app.window()), own);
  EXPECT_EQ(Composition(), "n") << "the key itself was handled";
}

TEST_F(CaretFollowTest, WithCaretFollowingOffTheBarStays) {
  PanelOptions options;
  // The application does have a caret here, so only this option can keep the bar still.
  options.curfollow = 0;
  OpenPanel(options);
  Application app(true);
  const RECT home = BarRect();
  TapText("n");
  EXPECT_EQ(BarRect().left, home.left);
  EXPECT_EQ(BarRect().top, home.top);
}

TEST_F(CaretFollowTest, AnArrowPassedToTheApplicationDoesNotMoveTheBar) {
  OpenPanel();
  Application app(true);
  const RECT home = BarRect();
  TypeKey(VK_LEFT);  // no candidates: the arrow goes to the application
  EXPECT_THAT(Events(), ElementsAre(SentVirtualKey(VK_LEFT, 4)));
  EXPECT_EQ(BarRect().left, home.left);
  EXPECT_EQ(BarRect().top, home.top);
  // The second half is the control: the same window and the same starting place, but a key that
  // does move the bar, so the stillness above is not due to an unreadable caret.
  ClearEvents();
  TypeKey(VK_OEM_COMMA);  // a mark sent as text does
  EXPECT_THAT(Events(), ElementsAre(SentString("，")));
  EXPECT_NE(BarRect().top, home.top);
}

TEST_F(CaretFollowTest, AWindowOfAnotherProcessIsNotProbed) {
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring helper(own);
  helper = helper.substr(0, helper.find_last_of(L"\\/") + 1) + L"ui_helper.exe";
  const wchar_t log[] = L"\\Windows\\caret_app.txt";
  // A log left by an earlier run could otherwise satisfy the final check.
  DeleteFileW(log);
  OpenPanel();
  std::wstring commandLine = L"ui_helper.exe caret-app " + std::wstring(log);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into its command line, so it gets the string's own buffer rather than
  // a constant.
  ASSERT_TRUE(CreateProcessW(helper.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  HWND foreign = nullptr;
  // Waits up to ten seconds, 500 rounds of 20 ms. If no window of the new process comes forward,
  // foreign stays null and the assertion ends the test.
  for (int i = 0; i < 500; ++i) {
    HWND fg = GetForegroundWindow();
    DWORD pid = 0;
    if (fg) GetWindowThreadProcessId(fg, &pid);
    if (pid == process.dwProcessId) {
      foreign = fg;
      break;
    }
    Sleep(20);
  }
  ASSERT_NE(foreign, nullptr) << "the other process's window came to the foreground";
  const RECT home = BarRect();
  TapText("n");
  EXPECT_EQ(BarRect().left, home.left);
  EXPECT_EQ(BarRect().top, home.top);
  PostMessageW(foreign, WM_CLOSE, 0, 0);
  // The log is read only after this wait, which gives the helper time to finish and exit.
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::string written;
  ASSERT_TRUE(ReadDeviceFile(u"\\Windows\\caret_app.txt", &written));
  EXPECT_EQ(written, "probes 0") << "a window of another process is left alone";
  DeleteFileW(log);
}

}  // namespace
