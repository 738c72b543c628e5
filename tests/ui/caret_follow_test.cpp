// Caret following: the bar's place below the caret, read by a probe that
// runs on the application's own thread, with the application's window
// procedure its own again afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ime/engine/module_values.h"
#include "ime/ui/caret_follow.h"
#include "ime/ui/sip_window.h"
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

// An application on a thread of its own: a top-level window in the
// foreground, with an edit control holding the focus (and so the caret), or
// without one.
class Application {
 public:
  explicit Application(bool withEdit) : withEdit_(withEdit) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, &Application::Run, this, 0, nullptr);
    WaitForSingleObject(ready_, 10000);
  }
  ~Application() {
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    WaitForSingleObject(thread_, 10000);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }

  HWND window() const { return window_; }

  // The caret in screen pixels and the focus window's metrics, read on the
  // application's thread.
  CaretInfoState ReadCaret() {
    CaretInfoState state = {};
    SendMessageW(window_, kReadCaret, 0, reinterpret_cast<LPARAM>(&state));
    return state;
  }

 private:
  static const UINT kReadCaret = WM_APP + 1;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kReadCaret) {
      CaretInfoState* state = reinterpret_cast<CaretInfoState*>(lParam);
      POINT p;
      GetCaretPos(&p);
      HWND focus = GetFocus();
      ClientToScreen(focus, &p);
      HDC dc = GetDC(focus);
      TEXTMETRICW tm;
      GetTextMetricsW(dc, &tm);
      ReleaseDC(focus, dc);
      *state = CaretInfoState{p.x, p.y, tm.tmMaxCharWidth, tm.tmHeight};
      return 1;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
  }

  static DWORD WINAPI Run(void* self) {
    Application* app = static_cast<Application*>(self);
    static bool registered = false;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!registered) {
      WNDCLASSW cls = {};
      cls.lpfnWndProc = Proc;
      cls.hInstance = instance;
      cls.lpszClassName = L"TekaTestApplication";
      RegisterClassW(&cls);
      registered = true;
    }
    app->window_ = CreateWindowExW(0, L"TekaTestApplication", L"app", WS_POPUP | WS_VISIBLE, 30, 40, 170, 120,
                                   nullptr, nullptr, instance, nullptr);
    SetForegroundWindow(app->window_);
    if (app->withEdit_) {
      HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 5, 7, 160, 100,
                                  app->window_, nullptr, instance, nullptr);
      SetFocus(edit);
      SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"first line\r\nsecond"));
      SendMessageW(edit, EM_SETSEL, 14, 14);
    } else {
      SetFocus(app->window_);
    }
    SetEvent(app->ready_);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    return 0;
  }

  bool withEdit_;
  HANDLE ready_;
  HANDLE thread_;
  HWND window_ = nullptr;
};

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
  EXPECT_EQ(CaretInfo.caretX, caret.caretX);
  EXPECT_EQ(CaretInfo.lineHeight, caret.lineHeight);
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
  EXPECT_EQ(written, "probes 0") << "nothing is sent to a window whose procedure could not be replaced";
  DeleteFileW(log);
}

}  // namespace
