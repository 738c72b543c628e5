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

  // Loading made the empty store; nothing is written before the unload.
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
