// The module's display values and the options dialog on the screen the
// program runs on: the same source runs on a 240 x 320, a 320 x 240 and a
// 480 x 640 screen (96 dpi below 480 pixels of width, 192 dpi from there).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/host/dialog_run.h"
#include "tests/host/teka_fixture.h"
#include "tests/support/options_template.h"

namespace {

struct ScreenCase {
  int width, height;
  int panelWidth, panelHeight;
  RECT sipRect;
};

const ScreenCase kScreens[] = {
    {240, 320, 240, 80, {0, 240, 240, 320}},
    {320, 240, 240, 80, {40, 160, 280, 240}},
    {480, 640, 480, 160, {0, 480, 480, 640}},
};

DWORD WINAPI DoNothing(void*) { return 0; }

class ScreenTest : public TekaTest {
 protected:
  void SetUp() override {
    TekaTest::SetUp();
    if (HasFatalFailure()) return;
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    for (const ScreenCase& c : kScreens) {
      if (c.width == w && c.height == h) screen_ = &c;
    }
    ASSERT_NE(screen_, nullptr) << "no expectations for a " << w << " x " << h << " screen";
  }

  // GetInfo's rectangle and the panel window's size, from a new object.
  void ExpectPanel() {
    Ref<IInputMethod> im(lib_.CreateInputMethod());
    ASSERT_NE(im.get(), nullptr);
    IMINFO info = {};
    im->GetInfo(&info);
    EXPECT_EQ(info.rcSipRect.left, screen_->sipRect.left);
    EXPECT_EQ(info.rcSipRect.top, screen_->sipRect.top);
    EXPECT_EQ(info.rcSipRect.right, screen_->sipRect.right);
    EXPECT_EQ(info.rcSipRect.bottom, screen_->sipRect.bottom);
    PanelParent parent;
    im->Select(parent.hwnd);
    std::vector<HWND> windows = SipWindowsUnder(parent.hwnd);
    ASSERT_EQ(windows.size(), 1u);
    RECT r;
    GetWindowRect(windows[0], &r);
    EXPECT_EQ(r.right - r.left, screen_->panelWidth);
    EXPECT_EQ(r.bottom - r.top, screen_->panelHeight);
    im->Deselect();
  }

  const ScreenCase* screen_ = nullptr;
};

TEST_F(ScreenTest, PanelFollowsTheDisplayScale) { ExpectPanel(); }

// The scaling happens once per load: another thread's start and end, a
// second object, and a new load give the same sizes.
TEST_F(ScreenTest, ScaledOncePerLoad) {
  ExpectPanel();
  HANDLE thread = CreateThread(nullptr, 0, &DoNothing, nullptr, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
  ExpectPanel();
  lib_.Free();
  ASSERT_TRUE(lib_.Load());
  ExpectPanel();
}

// The options dialog as the host opens it: the whole window on the screen,
// every control inside the client area and clear of the others, and every
// text whole in its control, so each box can be read and OK and Cancel
// tapped.
TEST_F(ScreenTest, OptionsDialogLiesWithinTheScreen) {
  Ref<IInputMethod> im(lib_.CreateInputMethod());
  ASSERT_NE(im.get(), nullptr);
  DialogRun run(im.get());
  ASSERT_TRUE(run.WaitForDialog());
  RECT window;
  GetWindowRect(run.dialog, &window);
  SCOPED_TRACE("the dialog at (" + std::to_string(window.left) + ", " + std::to_string(window.top) + ")-(" +
               std::to_string(window.right) + ", " + std::to_string(window.bottom) + ")");
  EXPECT_GE(window.left, 0);
  EXPECT_GE(window.top, 0);
  EXPECT_LE(window.right, screen_->width);
  EXPECT_LE(window.bottom, screen_->height);

  RECT client;
  GetClientRect(run.dialog, &client);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(run.dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  std::vector<std::pair<HWND, RECT>> controls;
  for (HWND c = GetWindow(run.dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, run.dialog, reinterpret_cast<POINT*>(&r), 2);
    controls.push_back({c, r});
  }
  ASSERT_EQ(controls.size(), size_t(kOptionsTemplateControls));
  for (size_t i = 0; i < controls.size(); ++i) {
    HWND c = controls[i].first;
    const RECT& r = controls[i].second;
    wchar_t text[64] = {};
    GetWindowTextW(c, text, 64);
    wchar_t cls[32] = {};
    GetClassNameW(c, cls, 32);
    SCOPED_TRACE(GetDlgCtrlID(c));
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, client.right);
    EXPECT_LE(r.bottom, client.bottom);
    for (size_t j = 0; j < i; ++j) {
      RECT overlap;
      EXPECT_FALSE(IntersectRect(&overlap, &r, &controls[j].second)) << "overlaps " << GetDlgCtrlID(controls[j].first);
    }
    if (std::wstring(cls) != L"Button" && std::wstring(cls) != L"Static") continue;
    HDC dc = GetDC(c);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent = {};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &extent);
    SelectObject(dc, old);
    ReleaseDC(c, dc);
    const LONG style = GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK;
    const bool box = std::wstring(cls) == L"Button" && (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX);
    const LONG room = (r.right - r.left) - (box ? GetSystemMetrics(SM_CXMENUCHECK) + 4 : 0);
    EXPECT_LE(extent.cx, room) << "the text is cut";
    EXPECT_LE(extent.cy, r.bottom - r.top) << "the text is cut";
  }
  run.Click(IDCANCEL);
  ASSERT_TRUE(run.WaitForEnd());
}

}  // namespace
