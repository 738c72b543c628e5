// The input method object as the panel host drives it: results, the panel
// window, the reported panel information and the host's callback.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/host/teka_fixture.h"
#include "tests/support/desktop_window.h"

#include <commctrl.h>

namespace {

// The tests drive one input method object through the host's calls: register a callback, ask for
// panel information, select a parent window, show, hide and deselect. They then look at the real
// windows under the parent, at the image lists handed out and at what the callback recorded. The
// object starts each test with a single reference, held in im_, and a test that gives up that
// reference itself must clear im_. The result compared throughout is a success code but not S_OK,
// so checks for equality with S_OK would fail.
const HRESULT kImResult = 0x00040000;
void* const kUntouched = reinterpret_cast<void*>(0x5A5A5A5A);

class InputMethodTest : public TekaObjectTest {};

TEST_F(InputMethodTest, AnswersIUnknownAndIInputMethodOnly) {
  Ref<IUnknown> unknown;
  EXPECT_EQ(im_->QueryInterface(IID_IUnknown, unknown.Out()), S_OK);
  // The object's IUnknown and IInputMethod are the same address, as COM identity requires of
  // repeated IUnknown requests.
  EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<void*>(im_));
  Ref<IInputMethod> again;
  EXPECT_EQ(im_->QueryInterface(kIidInputMethod, again.Out()), S_OK);
  EXPECT_EQ(again.get(), im_);
  for (const IID* iid : {&IID_IClassFactory, &IID_IDispatch, &IID_IPersist}) {
    void* out = kUntouched;
    EXPECT_EQ(im_->QueryInterface(*iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
}

// The first AddRef giving 2 shows that im_ holds the only reference; the test ends at 1, leaving
// that one in place.
TEST_F(InputMethodTest, CountsReferences) {
  EXPECT_EQ(im_->AddRef(), 2u);
  EXPECT_EQ(im_->AddRef(), 3u);
  EXPECT_EQ(im_->Release(), 2u);
  EXPECT_EQ(im_->Release(), 1u);
}

TEST_F(InputMethodTest, EveryMethodAnswersTheSameSuccessValue) {
  PanelParent parent;
  RecordingCallback callback;
  IMINFO info = {};
  SIPINFO sip = {};
  sip.cbSize = sizeof(sip);
  char data[8] = {};
  EXPECT_EQ(im_->RegisterCallback(&callback), kImResult);
  EXPECT_EQ(im_->GetInfo(&info), kImResult);
  EXPECT_EQ(im_->ReceiveSipInfo(&sip), kImResult);
  EXPECT_EQ(im_->Select(parent.hwnd), kImResult);
  EXPECT_EQ(im_->Showing(), kImResult);
  EXPECT_EQ(im_->Hiding(), kImResult);
  EXPECT_EQ(im_->GetImData(sizeof(data), data), kImResult);
  EXPECT_EQ(im_->SetImData(sizeof(data), data), kImResult);
  EXPECT_EQ(im_->Deselect(), kImResult);
  // From here on there is no panel window, and the calls still have to succeed.
  EXPECT_EQ(im_->Deselect(), kImResult);  // no window any more
  EXPECT_EQ(im_->Showing(), kImResult);   // nothing to show
  EXPECT_EQ(callback.unknownCalls, 0);
}

TEST_F(InputMethodTest, GetInfoReportsTheDockedPanelAndTheIcons) {
  IMINFO info;
  // Fills the structure with a non-zero pattern, so that the zeros expected below must have been
  // written by GetInfo.
  std::memset(&info, 0xCC, sizeof(info));
  info.cbSize = 0;  // not consulted
  ASSERT_EQ(im_->GetInfo(&info), kImResult);
  // With four-byte handles, six fields of 4 bytes and a rectangle of 16 make 40.
  EXPECT_EQ(info.cbSize, 40u);
  EXPECT_EQ(info.iNarrow, 0);
  EXPECT_EQ(info.iWide, 0);
  EXPECT_EQ(info.fdwFlags, 2u);
  // The default screen of the test runner is 240 x 320.
  EXPECT_EQ(info.rcSipRect.left, 0);
  // The panel is 80 high and sits on the bottom edge of the screen: 320 - 80 = 240.
  EXPECT_EQ(info.rcSipRect.top, 240);
  EXPECT_EQ(info.rcSipRect.right, 240);
  EXPECT_EQ(info.rcSipRect.bottom, 320);

  HIMAGELIST narrow = static_cast<HIMAGELIST>(info.hImageNarrow);
  HIMAGELIST wide = static_cast<HIMAGELIST>(info.hImageWide);
  ASSERT_NE(narrow, nullptr);
  ASSERT_NE(wide, nullptr);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(narrow, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  // With a single image, index 0 is the only valid one, which matches the iNarrow and iWide
  // checked above.
  EXPECT_EQ(ImageList_GetImageCount(narrow), 1);
  EXPECT_TRUE(ImageList_GetIconSize(wide, &cx, &cy));
  EXPECT_EQ(cx, 32);
  EXPECT_EQ(cy, 16);
  EXPECT_EQ(ImageList_GetImageCount(wide), 1);

  // The same lists every time: the object owns them.
  IMINFO again = {};
  im_->GetInfo(&again);
  EXPECT_EQ(again.hImageNarrow, info.hImageNarrow);
  EXPECT_EQ(again.hImageWide, info.hImageWide);
}

// Each icon is its bitmap resource with RGB(128,128,128) made transparent:
// drawn over another colour, those pixels show the background and every
// other pixel shows the bitmap.
struct IconCase {
  // Resource number in the library's module, also used to label failures.
  int bitmap;
  // In pixels; the height is 16 for both icons.
  int width;
  bool wide;
};

// Each icon is drawn from its image list onto a canvas filled with one colour, then compared pixel
// by pixel with the bitmap resource held in a second device context.
TEST_F(InputMethodTest, IconsAreTheBitmapsWithTheirMaskColourTransparent) {
  IMINFO info = {};
  im_->GetInfo(&info);
  // Has to be a colour the pictures do not use: an opaque pixel of this colour could not be told
  // from a transparent one.
  const COLORREF kBackground = RGB(255, 0, 255);
  for (const IconCase& c : {IconCase{180, 16, false}, IconCase{181, 32, true}}) {
    SCOPED_TRACE(c.bitmap);
    HIMAGELIST list = static_cast<HIMAGELIST>(c.wide ? info.hImageWide : info.hImageNarrow);
    HBITMAP source = LoadBitmapW(lib_.module, MAKEINTRESOURCEW(c.bitmap));
    ASSERT_NE(source, nullptr);
    HDC screen = GetDC(nullptr);
    HDC bitmapDc = CreateCompatibleDC(screen);
    HDC drawDc = CreateCompatibleDC(screen);
    // Made from the screen's context, not from drawDc: a new memory context holds a monochrome
    // bitmap, and a canvas compatible with that would lose the colours.
    HBITMAP canvas = CreateCompatibleBitmap(screen, c.width, 16);
    HGDIOBJ oldSource = SelectObject(bitmapDc, source);
    HGDIOBJ oldCanvas = SelectObject(drawDc, canvas);
    HBRUSH brush = CreateSolidBrush(kBackground);
    RECT all = {0, 0, c.width, 16};
    FillRect(drawDc, &all, brush);
    // A list with a background colour of its own would paint the masked pixels with it, and the
    // canvas would not show through.
    EXPECT_TRUE(ImageList_Draw(list, 0, drawDc, 0, 0, ILD_NORMAL));
    int transparent = 0, opaque = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < c.width; ++x) {
        COLORREF want = GetPixel(bitmapDc, x, y);
        COLORREF got = GetPixel(drawDc, x, y);
        if (want == RGB(128, 128, 128)) {
          ++transparent;
          EXPECT_EQ(got, kBackground) << x << "," << y;
        } else {
          ++opaque;
          EXPECT_EQ(got, want) << x << "," << y;
        }
      }
    }
    // The pictures have both kinds, or the check above proves little.
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
    // The old objects go back first, because a bitmap still selected into a device context cannot
    // be deleted.
    SelectObject(bitmapDc, oldSource);
    SelectObject(drawDc, oldCanvas);
    DeleteObject(brush);
    DeleteObject(canvas);
    DeleteObject(source);
    DeleteDC(bitmapDc);
    DeleteDC(drawDc);
    ReleaseDC(nullptr, screen);
  }
}

TEST_F(InputMethodTest, SelectMakesThePanelWindowUnderTheHostWindow) {
  PanelParent parent;
  im_->Select(parent.hwnd);
  std::vector<HWND> windows = SipWindowsUnder(parent.hwnd);
  ASSERT_EQ(windows.size(), 1u);
  HWND sip = windows[0];
  EXPECT_EQ(GetParent(sip), parent.hwnd);
  LONG style = GetWindowLongW(sip, GWL_STYLE);
  // WS_POPUP is in the mask although it is not expected, so that a popup window fails the check.
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE | WS_POPUP), WS_CHILD | WS_VISIBLE);
  // WS_EX_NOPARENTNOTIFY is accepted either way; no other extended style is.
  EXPECT_EQ(GetWindowLongW(sip, GWL_EXSTYLE) & ~WS_EX_NOPARENTNOTIFY, 0);
  RECT r;
  GetWindowRect(sip, &r);
  // Treats the rectangle as two points and turns both corners from screen into parent coordinates,
  // so the test does not depend on where the parent stands.
  MapWindowPoints(nullptr, parent.hwnd, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, 240);
  EXPECT_EQ(r.bottom - r.top, 80);
  EXPECT_EQ(reinterpret_cast<HMODULE>(DesktopWindowModule(sip)), lib_.module);
}

TEST_F(InputMethodTest, SelectTwiceKeepsTheFirstWindowAndParent) {
  PanelParent first, second;
  im_->Select(first.hwnd);
  std::vector<HWND> before = SipWindowsUnder(first.hwnd);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(im_->Select(second.hwnd), kImResult);
  // Compares handles, not just the number, so a window destroyed and made again under the first
  // parent would be noticed.
  EXPECT_EQ(SipWindowsUnder(first.hwnd), before);
  EXPECT_TRUE(SipWindowsUnder(second.hwnd).empty());
}

TEST_F(InputMethodTest, DeselectDestroysTheWindowAndSelectMakesANewOne) {
  PanelParent parent;
  im_->Select(parent.hwnd);
  std::vector<HWND> windows = SipWindowsUnder(parent.hwnd);
  ASSERT_EQ(windows.size(), 1u);
  im_->Deselect();
  EXPECT_FALSE(IsWindow(windows[0]));
  EXPECT_TRUE(SipWindowsUnder(parent.hwnd).empty());
  // A second Deselect without a window must not keep the next Select from working.
  im_->Deselect();
  im_->Select(parent.hwnd);
  EXPECT_EQ(SipWindowsUnder(parent.hwnd).size(), 1u);
}

TEST_F(InputMethodTest, ShowingShowsTheWindowAndHidingDoesNothing) {
  PanelParent parent;
  im_->Select(parent.hwnd);
  std::vector<HWND> windows = SipWindowsUnder(parent.hwnd);
  ASSERT_EQ(windows.size(), 1u);
  // Select leaves the window visible and Hiding does not hide it, so the test hides it directly to
  // give Showing something to do.
  ShowWindow(windows[0], SW_HIDE);
  ASSERT_FALSE(IsWindowVisible(windows[0]));
  im_->Hiding();
  EXPECT_FALSE(IsWindowVisible(windows[0]));
  im_->Showing();
  // IsWindowVisible also needs the parent to be visible, so this relies on PanelParent showing its
  // window by default.
  EXPECT_TRUE(IsWindowVisible(windows[0]));
  im_->Hiding();
  EXPECT_TRUE(IsWindowVisible(windows[0]));
}

TEST_F(InputMethodTest, LastReleaseDestroysALiveWindow) {
  PanelParent parent;
  im_->Select(parent.hwnd);
  std::vector<HWND> windows = SipWindowsUnder(parent.hwnd);
  ASSERT_EQ(windows.size(), 1u);
  im_->AddRef();
  im_->Release();
  // A Release that is not the last must leave the window alone.
  EXPECT_TRUE(IsWindow(windows[0]));
  EXPECT_EQ(im_->Release(), 0u);
  // The object is gone, so nothing that runs later may reach it through im_.
  im_ = nullptr;
  EXPECT_FALSE(IsWindow(windows[0]));
  EXPECT_EQ(lib_.CanUnloadNow(), S_OK);
}

TEST_F(InputMethodTest, RegisterCallbackReportsThePanelAtOnce) {
  RecordingCallback first, second;
  EXPECT_EQ(im_->RegisterCallback(&first), kImResult);
  ASSERT_EQ(first.infos.size(), 1u);
  IMINFO expected = {};
  im_->GetInfo(&expected);
  // Compares the whole structure, including the image list handles, so the callback must get
  // exactly what GetInfo reports.
  EXPECT_EQ(std::memcmp(&first.infos[0], &expected, sizeof(IMINFO)), 0);

  EXPECT_EQ(im_->RegisterCallback(&second), kImResult);
  // Registering the second callback replaces the first, which is not told again.
  EXPECT_EQ(first.infos.size(), 1u);
  ASSERT_EQ(second.infos.size(), 1u);
  EXPECT_EQ(std::memcmp(&second.infos[0], &expected, sizeof(IMINFO)), 0);
  // The callback is not owned: neither added to nor released.
  EXPECT_EQ(first.unknownCalls, 0);
  EXPECT_EQ(second.unknownCalls, 0);
}

TEST_F(InputMethodTest, NullCallbackIsStoredAndNothingIsCalled) {
  RecordingCallback callback;
  im_->RegisterCallback(&callback);
  EXPECT_EQ(im_->RegisterCallback(nullptr), kImResult);
  // Still the one report from its own registration: passing null notifies neither the new nor the
  // old callback.
  EXPECT_EQ(callback.infos.size(), 1u);
  // Release without a window leaves the callback alone.
  im_->Release();
  im_ = nullptr;
  EXPECT_EQ(callback.unknownCalls, 0);
}

// The object and the exported functions each keep a window of their own. Separate parents show
// which window a call made or destroyed, and a third parent shows whether a repeated VimSelect
// moves the existing one.
TEST_F(InputMethodTest, ExportedPanelWindowIsIndependentOfTheObject) {
  PanelParent objectParent, exportParent, otherParent;
  im_->Select(objectParent.hwnd);
  // Returns the window itself, unlike the object's Select, which returns a result code.
  HWND exported = lib_.VimSelect(exportParent.hwnd);
  ASSERT_NE(exported, nullptr);
  EXPECT_EQ(GetParent(exported), exportParent.hwnd);
  EXPECT_EQ(SipWindowsUnder(exportParent.hwnd), std::vector<HWND>{exported});
  // While it exists the same window comes back, under its first parent.
  EXPECT_EQ(lib_.VimSelect(otherParent.hwnd), exported);
  EXPECT_TRUE(SipWindowsUnder(otherParent.hwnd).empty());

  std::vector<HWND> objectWindows = SipWindowsUnder(objectParent.hwnd);
  ASSERT_EQ(objectWindows.size(), 1u);
  EXPECT_EQ(lib_.VimDeselect(), kImResult);
  EXPECT_FALSE(IsWindow(exported));
  // VimDeselect ended only the exported window; the object's lives on until its own Deselect
  // below.
  EXPECT_TRUE(IsWindow(objectWindows[0]));
  EXPECT_EQ(lib_.VimDeselect(), kImResult);
  im_->Deselect();
  EXPECT_FALSE(IsWindow(objectWindows[0]));

  HWND again = lib_.VimSelect(otherParent.hwnd);
  EXPECT_NE(again, nullptr);
  // The parent that was ignored while the first window existed is used now that a new one has to
  // be made.
  EXPECT_EQ(GetParent(again), otherParent.hwnd);
  // The test ends this window itself, before its parent goes out of scope.
  lib_.VimDeselect();
}

}  // namespace
