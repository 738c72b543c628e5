// The module's display values on the screen the program runs on: the same
// source runs on a 240 x 320, a 320 x 240 and a 480 x 640 screen.
#include <gtest/gtest.h>

#include "tests/host/teka_fixture.h"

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

}  // namespace
