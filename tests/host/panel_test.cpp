// A selection made through the panel window reaches the host's callback as
// registered last, and the library's unload writes the frequency file.
#include <gtest/gtest.h>

#include <string>

#include "ime/ui/keyboard_layout.h"
#include "tests/host/teka_fixture.h"
#include "tests/support/engine_fixture.h"

namespace {

const char16_t kFreqPath[] = u"\\windows\\TekaFreq.idx";

class PanelTest : public TekaObjectTest {
 protected:
  void BeforeCreate() override {
    TableFiles files = MakeTable({"n 你", "n 呢", "n 那", "na 那"});
    ASSERT_TRUE(WriteDeviceFile(kTablePath, files.table));
    ASSERT_TRUE(WriteDeviceFile(kIndexPath, files.index));
  }

  // Opens the panel under parent and returns the SIP window.
  HWND OpenPanel(HWND parent) {
    im_->Select(parent);
    im_->Showing();
    std::vector<HWND> windows = SipWindowsUnder(parent);
    return windows.size() == 1 ? windows[0] : nullptr;
  }

  // A stylus tap in the middle of the soft key of ch (display scale 1).
  static void Tap(HWND sip, char ch) {
    for (int i = 0; i < kKeyCount; ++i) {
      if (kKeyStrokes[i].ch != uint16_t(ch)) continue;
      int x = kKeyRects[i].x + kKeyRects[i].width / 2;
      int y = kKeyRects[i].y + kKeyRects[i].height / 2;
      SendMessageW(sip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
      SendMessageW(sip, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
      return;
    }
    ADD_FAILURE() << "no soft key for " << ch;
  }

  // The candidate bar's tap on candidate index (0-based).
  static void ChooseCandidate(HWND sip, int index) { SendMessageW(sip, WM_COMMAND, 1000 + index, 0); }
};

TEST_F(PanelTest, SecondCandidateGoesToTheLastCallbackAndIsRecordedAtUnload) {
  RecordingCallback first, second;
  im_->RegisterCallback(&first);
  im_->RegisterCallback(&second);
  PanelParent parent;
  HWND sip = OpenPanel(parent.hwnd);
  ASSERT_NE(sip, nullptr);

  Tap(sip, 'n');
  ChooseCandidate(sip, 1);
  EXPECT_EQ(second.texts, std::vector<std::u16string>{U16("呢")});
  EXPECT_TRUE(first.texts.empty());

  // Loading made the empty store; the selection itself writes nothing.
  std::string bytes;
  ASSERT_TRUE(ReadDeviceFile(kFreqPath, &bytes));
  EXPECT_EQ(bytes, "");

  im_->Deselect();
  im_->Release();
  im_ = nullptr;
  EXPECT_EQ(lib_.CanUnloadNow(), S_OK);
  lib_.Free();
  ASSERT_TRUE(ReadDeviceFile(kFreqPath, &bytes));
  EXPECT_EQ(bytes, std::string("\nn 1\0", 5));
}

TEST_F(PanelTest, NullCallbackSendsNowhereButStillRecords) {
  RecordingCallback callback;
  im_->RegisterCallback(&callback);
  im_->RegisterCallback(nullptr);
  PanelParent parent;
  HWND sip = OpenPanel(parent.hwnd);
  ASSERT_NE(sip, nullptr);

  Tap(sip, 'n');
  ChooseCandidate(sip, 2);
  EXPECT_TRUE(callback.texts.empty());
  EXPECT_EQ(callback.infos.size(), 1u);
  EXPECT_EQ(callback.unknownCalls, 0);

  im_->Release();  // with the window still open
  im_ = nullptr;
  EXPECT_TRUE(SipWindowsUnder(parent.hwnd).empty());
  lib_.Free();
  std::string bytes;
  ASSERT_TRUE(ReadDeviceFile(kFreqPath, &bytes));
  EXPECT_EQ(bytes, std::string("\nn 2\0", 5));
}

// The learned choice is written without an unload: when the host hides the
// panel, when the panel window is hidden, when the input method is
// deselected, and once the user pauses after a change; the key itself
// writes nothing.
TEST_F(PanelTest, LearnedChoicesAreWrittenWithoutAnUnload) {
  const struct {
    const char* when;
    void (*act)(IInputMethod* im, HWND sip);
  } kCases[] = {
      {"Hiding", [](IInputMethod* im, HWND) { im->Hiding(); }},
      {"window hidden", [](IInputMethod*, HWND sip) { ShowWindow(sip, SW_HIDE); }},
      {"Deselect", [](IInputMethod* im, HWND) { im->Deselect(); }},
      {"pause", [](IInputMethod*, HWND) {
         for (DWORD start = GetTickCount(); GetTickCount() - start < 4500;) {
           PumpMessages();
           Sleep(50);
         }
       }},
  };
  RecordingCallback callback;
  im_->RegisterCallback(&callback);
  PanelParent parent;
  // The same choice each time: it is recorded, then cleared, then recorded.
  char digit = '1';
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.when);
    ASSERT_TRUE(WriteDeviceFile(kFreqPath, "before"));
    HWND sip = OpenPanel(parent.hwnd);
    ASSERT_NE(sip, nullptr);
    Tap(sip, 'n');
    ChooseCandidate(sip, 1);
    std::string bytes;
    ASSERT_TRUE(ReadDeviceFile(kFreqPath, &bytes));
    EXPECT_EQ(bytes, "before") << "written at the key";
    c.act(im_, sip);
    ASSERT_TRUE(ReadDeviceFile(kFreqPath, &bytes));
    EXPECT_EQ(bytes, std::string("\nn ") + digit + std::string(1, '\0'));
    // Written once: without a further change nothing is written again.
    ASSERT_TRUE(WriteDeviceFile(kFreqPath, "after"));
    im_->Hiding();
    im_->Deselect();
    ASSERT_TRUE(ReadDeviceFile(kFreqPath, &bytes));
    EXPECT_EQ(bytes, "after");
    digit = digit == '1' ? '0' : '1';
  }
}

TEST_F(PanelTest, NothingIsWrittenWhenNothingChanged) {
  RecordingCallback callback;
  im_->RegisterCallback(&callback);
  PanelParent parent;
  HWND sip = OpenPanel(parent.hwnd);
  ASSERT_NE(sip, nullptr);
  ASSERT_TRUE(WriteDeviceFile(kFreqPath, "untouched"));
  Tap(sip, 'n');
  ChooseCandidate(sip, 0);  // the first candidate records nothing
  im_->Hiding();
  im_->Deselect();
  std::string bytes;
  ASSERT_TRUE(ReadDeviceFile(kFreqPath, &bytes));
  EXPECT_EQ(bytes, "untouched");
}

// The child half of the test below: a process that learns a choice, hides
// the panel and is killed, so the library is never unloaded.
TEST_F(PanelTest, ChildLearnsHidesAndIsKilled) {
  if (GetEnvironmentVariableW(L"TEKA_PANEL_CHILD", nullptr, 0) == 0) GTEST_SKIP() << "run by the test below";
  RecordingCallback callback;
  im_->RegisterCallback(&callback);
  PanelParent parent;
  HWND sip = OpenPanel(parent.hwnd);
  ASSERT_NE(sip, nullptr);
  Tap(sip, 'n');
  ChooseCandidate(sip, 2);
  im_->Hiding();
  TerminateProcess(GetCurrentProcess(), 7);
}

TEST(PanelKilledTest, AChoiceLearnedBeforeAHideSurvivesAKilledProcess) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring line = std::wstring(L"\"") + self + L"\" --gtest_filter=PanelTest.ChildLearnsHidesAndIsKilled";
  ASSERT_TRUE(SetEnvironmentVariableW(L"TEKA_PANEL_CHILD", L"1"));
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION child = {};
  BOOL started = CreateProcessW(self, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &child);
  SetEnvironmentVariableW(L"TEKA_PANEL_CHILD", nullptr);
  ASSERT_TRUE(started);
  ASSERT_EQ(WaitForSingleObject(child.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  EXPECT_EQ(code, 7u) << "the child did not get to its end";
  std::string bytes;
  ASSERT_TRUE(ReadDeviceFile(kFreqPath, &bytes));
  EXPECT_EQ(bytes, std::string("\nn 2\0", 5));
  RemoveDeviceFile(kFreqPath);
}

// Records found at load stay, new ones follow them.
class PanelWithFrequencyFileTest : public PanelTest {
 protected:
  void BeforeLoad() override { ASSERT_TRUE(WriteDeviceFile(kFreqPath, std::string("\nab 3\0", 6))); }
};

TEST_F(PanelWithFrequencyFileTest, UnloadWritesTheLoadedAndTheNewRecords) {
  RecordingCallback callback;
  im_->RegisterCallback(&callback);
  PanelParent parent;
  HWND sip = OpenPanel(parent.hwnd);
  ASSERT_NE(sip, nullptr);
  Tap(sip, 'n');
  ChooseCandidate(sip, 1);
  EXPECT_EQ(callback.texts, std::vector<std::u16string>{U16("呢")});

  im_->Release();
  im_ = nullptr;
  lib_.Free();
  std::string bytes;
  ASSERT_TRUE(ReadDeviceFile(kFreqPath, &bytes));
  EXPECT_EQ(bytes, std::string("\nab 3\nn 1\0", 10));
}

}  // namespace
