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

TEST(BarPlaceBelowCaretTest, OneCharacterRightHalfALineBelowInsideTheRightEdge) {
  const struct {
    CaretInfoState caret;
    int barWidth, screenWidth;
    POINT place;
  } cases[] = {
      {{100, 200, 12, 16}, 202, 240, {38, 224}},  // 112 + 202 > 240: kept inside
      {{10, 40, 12, 16}, 404, 480, {22, 64}},     // a 480-wide screen
      {{26, 0, 12, 16}, 202, 240, {38, 24}},      // exactly at the right edge: not moved in
      {{27, 0, 12, 16}, 202, 240, {38, 24}},      // one pixel over: moved in
      {{0, 0, 8, 15}, 202, 240, {8, 22}},         // 3 * 15 / 2 rounds down
      {{5, 300, 8, 16}, 202, 240, {13, 324}},     // nothing keeps it above the bottom
  };
  for (const auto& c : cases) {
    const POINT p = BarPlaceBelowCaret(c.caret, c.barWidth, c.screenWidth);
    EXPECT_EQ(p.x, c.place.x) << c.caret.caretX << "," << c.caret.caretY;
    EXPECT_EQ(p.y, c.place.y) << c.caret.caretX << "," << c.caret.caretY;
  }
}

class CaretFollowTest : public UiTest {
 protected:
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
  int x = caret.caretX + caret.charWidth;
  if (x + barWidth > GetSystemMetrics(SM_CXSCREEN)) x = GetSystemMetrics(SM_CXSCREEN) - barWidth;
  EXPECT_EQ(moved.left, x);
  EXPECT_EQ(moved.top, caret.caretY + 3 * caret.lineHeight / 2);
  EXPECT_EQ(moved.right - moved.left, barWidth);
  EXPECT_EQ(moved.bottom - moved.top, home.bottom - home.top);
  EXPECT_EQ(ProcOf(app.window()), own) << "the application's procedure is its own again";
  EXPECT_EQ(Panel.caret.caretX, caret.caretX);
  EXPECT_EQ(Panel.caret.lineHeight, caret.lineHeight);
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
  DeleteFileW(log);
  OpenPanel();
  std::wstring commandLine = L"ui_helper.exe caret-app " + std::wstring(log);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(helper.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  HWND foreign = nullptr;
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
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::string written;
  ASSERT_TRUE(ReadDeviceFile(u"\\Windows\\caret_app.txt", &written));
  EXPECT_EQ(written, "probes 0") << "a window of another process is left alone";
  DeleteFileW(log);
}

}  // namespace
