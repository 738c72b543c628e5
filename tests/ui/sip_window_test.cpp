// The SIP window: how it is made, what showing, hiding and destroying it do
// to the hotkeys and the bar, and what survives a new window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/module_values.h"
#include "ime/settings/options.h"
#include "ime/ui/panel_state.h"
#include "ime/ui/sip_window.h"
#include "ime/ui/ui_module.h"
#include "platform/text_converter.h"
#include "tests/support/stored_options.h"
#include "tests/ui/ui_host.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The hotkeys that tell the states apart.
struct Held {
  bool letters;    // A, and with it the character keys
  bool control;    // Backspace and the arrows
  bool ctrlSpace;
  bool shift;      // Shift, and the character keys typed with it
  bool capsLock;
};

class SipWindowTest : public UiTest {
 protected:
  Held HeldNow() {
    Held h;
    h.letters = HotkeyHeld(0, 'A');
    EXPECT_EQ(HotkeyHeld(0, '5'), h.letters);
    EXPECT_EQ(HotkeyHeld(0, VK_OEM_5), h.letters);
    h.control = HotkeyHeld(0, VK_BACK);
    EXPECT_EQ(HotkeyHeld(0, VK_DOWN), h.control);
    h.ctrlSpace = HotkeyHeld(MOD_CONTROL, VK_SPACE);
    h.shift = HotkeyHeld(0, VK_SHIFT);
    // The shifted character keys are held together with Shift.
    EXPECT_EQ(HotkeyHeld(MOD_SHIFT, VK_OEM_2), h.shift);
    EXPECT_EQ(HotkeyHeld(MOD_SHIFT, 'A'), h.shift);
    h.capsLock = HotkeyHeld(0, VK_CAPITAL);
    return h;
  }
  void ExpectHeld(const Held& expected, const char* state) {
    const Held h = HeldNow();
    EXPECT_EQ(h.letters, expected.letters) << state;
    EXPECT_EQ(h.control, expected.control) << state;
    EXPECT_EQ(h.ctrlSpace, expected.ctrlSpace) << state;
    EXPECT_EQ(h.shift, expected.shift) << state;
    EXPECT_EQ(h.capsLock, expected.capsLock) << state;
  }
};

const Held kCapturing = {true, true, true, true, true};
const Held kEnglish = {false, false, true, true, true};
const Held kNone = {false, false, false, false, false};

TEST_F(SipWindowTest, IsMadeAsTheHostsChildWithThePanelsSize) {
  OpenPanel();
  wchar_t text[32];
  GetClassNameW(sip_, text, 32);
  EXPECT_STREQ(text, L"DuloIm");
  GetWindowTextW(sip_, text, 32);
  EXPECT_STREQ(text, L"DULO");
  EXPECT_EQ(GetParent(sip_), panel_);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(sip_, GWL_STYLE)) & (WS_CHILD | WS_VISIBLE), DWORD(WS_CHILD | WS_VISIBLE));
  // The class: no class style, 4 bytes per window, no background brush.
  EXPECT_EQ(GetClassLongW(sip_, GCL_STYLE), 0u);
  EXPECT_EQ(GetClassLongW(sip_, GCL_CBWNDEXTRA), 4u);
  EXPECT_EQ(GetClassLongW(sip_, GCL_CBCLSEXTRA), 0u);
  EXPECT_EQ(GetClassLongPtrW(sip_, GCLP_HBRBACKGROUND), 0u);
  RECT client;
  GetClientRect(sip_, &client);
  EXPECT_EQ(client.right, PanelWidth);
  EXPECT_EQ(client.bottom, PanelHeight);
  EXPECT_EQ(PanelWidth, 240 * DisplayScale);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) / 240, DisplayScale);
  EXPECT_EQ(Panel.hwndSip, sip_);
  EXPECT_NE(ActiveConverter, nullptr) << "the window's text converter";
}

TEST_F(SipWindowTest, ShowingHidingAndModesHoldTheirHotkeys) {
  OpenPanel();
  ExpectHeld(kCapturing, "made and shown");
  EXPECT_NE(Panel.hwndBar, nullptr);
  TypeKey(VK_SPACE, {VK_CONTROL});
  ExpectHeld(kEnglish, "English, shown");
  ShowWindow(sip_, SW_HIDE);
  ExpectHeld(kNone, "hidden from English");
  ShowWindow(sip_, SW_SHOW);
  ExpectHeld(kEnglish, "shown in English: no capture");
  EXPECT_EQ(Panel.hwndBar, nullptr);
  TypeKey(VK_SPACE, {VK_CONTROL});
  ExpectHeld(kCapturing, "back to Chinese");
  ShowWindow(sip_, SW_HIDE);
  ExpectHeld(kNone, "hidden from Chinese");
  EXPECT_EQ(Panel.hwndBar, nullptr) << "the bar goes with capture mode";
  EXPECT_EQ(Panel.hotkeysOn, 0);
  ShowWindow(sip_, SW_SHOW);
  ExpectHeld(kCapturing, "shown in Chinese");
  EXPECT_NE(Panel.hwndBar, nullptr);
}

TEST_F(SipWindowTest, HiddenThePanelLetsEveryKeyThrough) {
  OpenPanel();
  TapButton(kBarMode);  // English with capture
  ShowWindow(sip_, SW_HIDE);
  ExpectHeld(kNone, "hidden");
  TypeKeys({'A', VK_SHIFT, VK_CAPITAL, VK_BACK});
  TypeKey(VK_CAPITAL);  // the platform's own caps lock back as it was
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_EQ(Panel.englishMode, 1) << "Shift does not switch the hidden panel";
  EXPECT_EQ(Panel.hwndBar, nullptr);
}

TEST_F(SipWindowTest, DestroyingTheWindowGivesUpItsHotkeysAndANewWindowCapturesAgain) {
  OpenPanel();
  ClosePanel();  // destroyed without a hide notification first
  ExpectHeld(kNone, "destroyed");
  EXPECT_EQ(Panel.hwndBar, nullptr);
  EXPECT_EQ(Panel.hwndSip, nullptr);
  EXPECT_EQ(ActiveConverter, nullptr);
  OpenPanel();
  ExpectHeld(kCapturing, "made again");
  EXPECT_NE(Panel.hwndBar, nullptr);
  TypeKey('A');
  EXPECT_EQ(Composition(), "a");
}

TEST_F(SipWindowTest, ANewWindowIsChineseWithThePunctuationOfBefore) {
  OpenPanel();
  TapButton(kBarPunct);
  TypeKey(VK_SPACE, {VK_CONTROL});
  ASSERT_EQ(Panel.englishMode, 1);
  TapText("'");  // plain marks: the apostrophe goes out as its key
  ClosePanel();
  OpenPanel();
  EXPECT_EQ(Panel.englishMode, 0);
  EXPECT_EQ(Panel.chinesePunct, 0);
  ClearEvents();
  TapText(",");
  EXPECT_THAT(Events(), ElementsAre(SentString(",")));
}

TEST_F(SipWindowTest, ASecondWindowTakesOverTheState) {
  OpenPanel();
  HWND first = sip_;
  HWND second = CreateSipWindow(panel_);
  ASSERT_NE(second, nullptr);
  PumpUntilSettled();
  EXPECT_EQ(Panel.hwndSip, second);
  ASSERT_NE(Panel.hwndBar, nullptr);
  TypeKey('B');
  EXPECT_EQ(Composition(), "b") << "the hotkeys reach the new window";
  DestroyWindow(first);
  EXPECT_EQ(Panel.hwndSip, second) << "the old window leaves the state alone";
  EXPECT_NE(Panel.hwndBar, nullptr);
  ExpectHeld(kCapturing, "after the old window is gone");
  sip_ = second;
}

// The takeover hands over every hotkey, also from English mode, where the
// old window holds only Ctrl+Space, Shift and CapsLock: once it is gone the
// new window still switches modes and captures.
TEST_F(SipWindowTest, ASecondWindowTakesOverEveryHotkeyFromEnglishMode) {
  for (const bool bySpace : {true, false}) {
    SCOPED_TRACE(bySpace ? "Ctrl+Space" : "Shift");
    OpenPanel();
    HWND first = sip_;
    if (bySpace) {
      TypeKey(VK_SPACE, {VK_CONTROL});
    } else {
      TypeKey(VK_SHIFT);
    }
    ASSERT_EQ(Panel.englishMode, 1);
    HWND second = CreateSipWindow(panel_);
    ASSERT_NE(second, nullptr);
    PumpUntilSettled();
    DestroyWindow(first);
    PumpUntilSettled();
    sip_ = second;
    EXPECT_EQ(Panel.hwndSip, second);
    ExpectHeld(kCapturing, "the new window, in Chinese, after the old one is gone");
    TypeKey(VK_SPACE, {VK_CONTROL});
    EXPECT_EQ(Panel.englishMode, 1) << "Ctrl+Space still switches";
    ExpectHeld(kEnglish, "switched to English by the new window");
    TypeKey(VK_SPACE, {VK_CONTROL});
    ExpectHeld(kCapturing, "and back");
    ClosePanel();
    PumpUntilSettled();
  }
}

// A window made anew while a code is spelled starts with an empty code, no
// candidates and an empty row: the blank then is a blank.
TEST_F(SipWindowTest, ANewWindowStartsWithAnEmptyRow) {
  InstallTable(NiTable());
  OpenPanel();
  TapText("ni");
  ASSERT_GT(Line.hitBoxCount, 0);
  ClosePanel();
  PumpUntilSettled();
  OpenPanel();
  EXPECT_EQ(Composition(), "");
  EXPECT_EQ(LineText(), "");
  EXPECT_EQ(Line.hitBoxCount, 0);
  ClearEvents();
  TypeKey(VK_SPACE);
  EXPECT_THAT(Events(), ElementsAre(SentString(" ")));
}

TEST_F(SipWindowTest, AKeyAnotherProgramHoldsIsSimplyNotCaptured) {
  const int kOtherId = 0xB000;
  ASSERT_TRUE(RegisterHotKey(probe_, kOtherId, 0, 'Q'));
  OpenPanel();
  TypeKey('Q');  // goes to the other holder
  TypeKey('W');
  UnregisterHotKey(probe_, kOtherId);
  EXPECT_EQ(Composition(), "w");
  EXPECT_TRUE(HotkeyHeld(0, 'E')) << "the other keys are captured";
}

TEST_F(SipWindowTest, OptionsAreReadWhenTheWindowIsMade) {
  const struct {
    PanelOptions stored;
    int assoc, freqAdjust, curfollow, partialSelect, sentence;
  } cases[] = {
      {{-1, -1, -1, -1, -1}, 0, 0, 1, 1, 1},  // no values: the defaults
      {{1, 1, 0, 0, 0}, 1, 1, 0, 0, 0},
      {{0, 5, 1, 3, 9}, 0, 5, 1, 3, 9},
  };
  for (const auto& c : cases) {
    // Flags that no reading gives, with nothing stored for them.
    ASSERT_TRUE(UseOptionsUnstored(
        {{u"4ChOnly", 7}, {u"4ChStop", 7}, {u"Curfollow", 7}, {u"PartialSelect", 7}, {u"Sentence", 7}}));
    OpenPanel(c.stored);
    EXPECT_EQ(Options.fourChOnly, c.assoc);
    EXPECT_EQ(Options.fourChStop, c.freqAdjust);
    EXPECT_EQ(Options.curfollow, c.curfollow);
    EXPECT_EQ(Options.partialSelect, c.partialSelect);
    EXPECT_EQ(Options.sentence, c.sentence);
    ClosePanel();
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TekaCE");
  }
}

TEST_F(SipWindowTest, MessagesBeforeAnyCallbackSendNothing) {
  SetHostCallback(nullptr);
  InstallTable(NiTable());
  OpenPanel();
  TapText("ni1,'");
  TypeKeys({'N', 'I', VK_SPACE, VK_LEFT, VK_ESCAPE, VK_BACK});
  TypeKey('2', {VK_SHIFT});
  for (int key = 0; key < 61; key += 3) TapKey(key);
  SendMessageW(sip_, WM_COMMAND, 1000, 0);
  SendMessageW(sip_, WM_COMMAND, 1010, 0);
  PostMessageW(sip_, WM_HOTKEY, 0xC100, MAKELPARAM(MOD_SHIFT, '2'));
  PumpUntilSettled();
  SetHostCallback(&host_);
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(SipWindowTest, UnknownMessagesGoToTheDefaultProcessing) {
  OpenPanel();
  EXPECT_EQ(SendMessageW(sip_, WM_GETTEXTLENGTH, 0, 0), 4) << "\"DULO\"";
  EXPECT_EQ(SendMessageW(sip_, WM_COMMAND, 1010, 0), 0);
  EXPECT_THAT(Events(), IsEmpty());
}

}  // namespace
