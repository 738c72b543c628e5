// The hardware keyboard: keys typed with SendInput while capture mode holds
// them as hotkeys, the mode keys, and the rules that turn a hotkey message
// into a key.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ime/engine/candidate_line.h"
#include "ime/engine/composition.h"
#include "ime/engine/module_values.h"
#include "ime/ui/hotkeys.h"
#include "ime/ui/panel_state.h"
#include "platform/device/core_api.h"
#include "tests/ui/ui_host.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

TEST(HotkeyToStrokeTest, CapturedKeysAndTheirCharacters) {
  const struct {
    uint32_t vk;
    bool dispatched;
    uint16_t ch;
  } cases[] = {
      {'0', true, '0'}, {'9', true, '9'}, {'A', true, 'a'}, {'Z', true, 'z'},
      {0xBD, true, '-'}, {0xBB, true, '='}, {0x20, true, ' '}, {0xBA, true, ';'},
      {0xDE, true, 39}, {0xBC, true, ','}, {0xBE, true, '.'}, {0xBF, true, '/'},
      {0xDC, true, 92}, {8, true, 8}, {27, true, 27}, {13, true, 13},
      {37, true, 37}, {39, true, 39}, {38, true, 38}, {40, true, 40}, {16, true, 16},
      {9, false, 0}, {0x70, false, 0}, {20, false, 0}, {0xC0, false, 0}, {0xDB, false, 0},
  };
  for (const auto& c : cases) {
    KeyStroke stroke = {0, 0};
    EXPECT_EQ(HotkeyToStroke(c.vk, &stroke), c.dispatched) << c.vk;
    if (c.dispatched) {
      EXPECT_EQ(stroke.ch, c.ch) << c.vk;
      EXPECT_EQ(stroke.vk, c.vk) << c.vk;
    }
  }
}

TEST(HotkeyTableTest, CharacterKeysTakeConsecutiveIdsInTheirOrder) {
  EXPECT_EQ(kCharacterHotkeyKeys[0], '0');
  EXPECT_EQ(kCharacterHotkeyKeys[10], 'A');
  EXPECT_EQ(kCharacterHotkeyKeys[36], 0xBD);
  EXPECT_EQ(kCharacterHotkeyKeys[44], 0xDC);
  EXPECT_EQ(kFirstCharacterHotkey + kCharacterHotkeyCount, 0xC037);
}

class HotkeysTest : public UiTest {
 protected:
  // English mode with capture on: the bar's mode button.
  void EnglishWithCapture() {
    TapButton(kBarMode);
    ASSERT_EQ(Panel.englishMode, 1);
    ASSERT_EQ(Panel.hotkeysOn, 1);
  }
  void PostHotkey(UINT modifiers, UINT vk) {
    PostMessageW(sip_, WM_HOTKEY, 0xC000, MAKELPARAM(modifiers, vk));
    PumpUntilSettled();
  }
};

TEST_F(HotkeysTest, CapturedKeysReachTheDispatchWithTheirCharacterAndKey) {
  OpenPanel();
  EnglishWithCapture();  // captured keys now go to the application, plain marks
  const struct {
    WORD vk;
    std::string sent;
  } cases[] = {
      {'A', SentString("a")},
      {'Z', SentString("z")},
      {'1', SentString("1")},
      {'0', SentString("0")},
      {VK_OEM_1, SentString(";")},
      {VK_OEM_MINUS, SentString("-")},
      {VK_OEM_PLUS, SentString("=")},
      {VK_SPACE, SentString(" ")},
      {VK_OEM_COMMA, SentString(",")},
      {VK_OEM_PERIOD, SentString(".")},
      {VK_OEM_2, SentString("/")},
      {VK_OEM_5, SentString("\\")},
      // The apostrophe and the Right arrow both carry character 39; the key
      // sent on is the stroke's own.
      {VK_OEM_7, SentVirtualKey(0xDE, 4)},
      {VK_RIGHT, SentVirtualKey(0x27, 4)},
      {VK_LEFT, SentVirtualKey(0x25, 4)},
      {VK_UP, SentVirtualKey(0x26, 4)},
      {VK_DOWN, SentVirtualKey(0x28, 4)},
      {VK_BACK, SentVirtualKey(0x08, 4)},
      {VK_ESCAPE, SentVirtualKey(0x1B, 4)},
      {VK_RETURN, SentVirtualKey(0x0D, 4)},
  };
  for (const auto& c : cases) {
    ClearEvents();
    TypeKey(c.vk);
    EXPECT_THAT(Events(), ElementsAre(c.sent)) << "key " << c.vk;
  }
}

TEST_F(HotkeysTest, KeysOutsideTheTableAreNeverCaptured) {
  OpenPanel();
  for (UINT vk : {UINT(VK_TAB), UINT(VK_F1), UINT(VK_OEM_3), UINT(VK_OEM_4), UINT(VK_DELETE)}) {
    EXPECT_FALSE(HotkeyHeld(0, vk)) << vk;
    TypeKey(static_cast<WORD>(vk));
  }
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_EQ(Composition(), "");
}

TEST_F(HotkeysTest, TypedLettersComposeAndADigitSelects) {
  InstallTable(NiTable());
  OpenPanel();
  TypeKeys({'N', 'I'});
  EXPECT_EQ(Composition(), "ni");
  EXPECT_THAT(LineText(), StartsWith("1.你"));
  EXPECT_THAT(Events(), IsEmpty());
  TypeKey('3');
  EXPECT_THAT(Events(), ElementsAre(SentString("尼")));
}

TEST_F(HotkeysTest, ArrowsPageWithCandidatesAndGoToTheApplicationWithout) {
  InstallTable(NiTable());
  OpenPanel();
  TypeKeys({'N', 'I'});
  const int shown = Engine.shownCount;
  ASSERT_GT(shown, 0);
  const std::string next = std::string("1.") + kNiCandidates[shown];
  // A step of ten shown candidates is not recorded, so going back from it
  // stays (the wide bar of scale 2 shows ten).
  const std::string back = shown < 10 ? "1.你" : next;
  for (WORD forward : {VK_RIGHT, VK_DOWN}) {
    for (WORD backward : {VK_LEFT, VK_UP}) {
      TypeKeys({VK_ESCAPE, 'N', 'I'});
      TypeKey(forward);
      EXPECT_THAT(LineText(), StartsWith(next)) << forward;
      TypeKey(backward);
      EXPECT_THAT(LineText(), StartsWith(back)) << backward;
    }
  }
  EXPECT_THAT(Events(), IsEmpty()) << "paging sends nothing";

  TypeKey(VK_ESCAPE);  // the code is gone, and with it the candidates
  ASSERT_THAT(Events(), IsEmpty());
  TypeKeys({VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN});
  EXPECT_THAT(Events(), ElementsAre(SentVirtualKey(0x25, 4), SentVirtualKey(0x27, 4), SentVirtualKey(0x26, 4),
                                    SentVirtualKey(0x28, 4)));
  for (UINT vk : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) EXPECT_TRUE(HotkeyHeld(0, vk)) << "held again: " << vk;
}

TEST_F(HotkeysTest, CtrlSpaceSwitchesCaptureModeOffAndOn) {
  OpenPanel();
  const RECT home = BarRect();
  MoveWindow(Panel.hwndBar, 30, 30, home.right - home.left, home.bottom - home.top, TRUE);
  TypeKey(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(Panel.englishMode, 1);
  EXPECT_EQ(Panel.hwndBar, nullptr);
  for (UINT vk : {UINT('A'), UINT('1'), UINT(VK_BACK), UINT(VK_ESCAPE), UINT(VK_RETURN), UINT(VK_LEFT)}) {
    EXPECT_FALSE(HotkeyHeld(0, vk)) << vk;
  }
  EXPECT_TRUE(HotkeyHeld(MOD_CONTROL, VK_SPACE));
  EXPECT_TRUE(HotkeyHeld(0, VK_SHIFT));
  EXPECT_TRUE(HotkeyHeld(0, VK_CAPITAL));
  TypeKey(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(Panel.englishMode, 0);
  ASSERT_NE(Panel.hwndBar, nullptr);
  EXPECT_EQ(BarRect().left, home.left) << "a new bar at its home";
  EXPECT_EQ(BarRect().top, home.top);
  for (UINT vk : {UINT('A'), UINT('1'), UINT(VK_BACK), UINT(VK_LEFT)}) EXPECT_TRUE(HotkeyHeld(0, vk)) << vk;
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(HotkeysTest, TheShiftKeySwitchesTheModeAlsoFromEnglish) {
  OpenPanel();
  TypeKey(VK_SHIFT);
  EXPECT_EQ(Panel.englishMode, 1);
  EXPECT_EQ(Panel.hwndBar, nullptr);
  EXPECT_FALSE(HotkeyHeld(0, 'A'));
  TypeKey(VK_SHIFT);  // still captured in English mode
  EXPECT_EQ(Panel.englishMode, 0);
  EXPECT_NE(Panel.hwndBar, nullptr);
  TypeKey(VK_RSHIFT);
  EXPECT_EQ(Panel.englishMode, 1);
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(HotkeysTest, CapsLockTurnsChineseTypingIntoUpperCaseEnglishAndBack) {
  InstallTable(NiTable());
  OpenPanel();
  TypeKey(VK_CAPITAL);
  EXPECT_EQ(Panel.englishMode, 1);
  EXPECT_EQ(Panel.chinesePunct, 0);
  EXPECT_EQ(Panel.hotkeysOn, 1) << "capture mode is not changed";
  TypeKeys({'A', VK_OEM_COMMA});
  EXPECT_THAT(Events(), ElementsAre(SentString("A"), SentString(",")));
  ClearEvents();
  TypeKey(VK_CAPITAL);
  EXPECT_EQ(Panel.englishMode, 0);
  EXPECT_EQ(Panel.chinesePunct, 1);
  TypeKeys({'N', 'I'});
  EXPECT_EQ(Composition(), "ni");
  EXPECT_THAT(Events(), IsEmpty());
}

// Only a Shift pressed and released with no other key switches the mode. A
// key typed while Shift is held gives its shifted character in the mode that
// was on, as a Chinese mark where there is one, and the mode stays.
TEST_F(HotkeysTest, KeysTypedWithShiftKeepTheModeAndGiveTheirShiftedMarks) {
  OpenPanel();
  const struct {
    WORD vk;
    const char* sent;
  } chinese[] = {
      {VK_OEM_2, "？"}, {'1', "！"}, {'2', "！"}, {VK_OEM_1, "："}, {'9', "（"}, {'0', "）"},
      {VK_OEM_COMMA, "《"}, {VK_OEM_PERIOD, "》"}, {VK_OEM_7, "“"}, {VK_OEM_7, "”"}, {'4', "￥"},
      {'3', "#"}, {VK_OEM_MINUS, "_"}, {'A', "A"},
      // Marks whose codes are those of the arrows for the engine: no paging.
      {'5', "%"}, {'7', "&"},
  };
  for (const auto& c : chinese) {
    ClearEvents();
    TypeKey(c.vk, {VK_SHIFT});
    EXPECT_THAT(Events(), ElementsAre(SentString(c.sent))) << c.sent;
    EXPECT_EQ(Panel.englishMode, 0) << c.sent << ": the mode stays";
    EXPECT_NE(Panel.hwndBar, nullptr) << c.sent;
  }
  // A lone Shift still switches, and in English the shifted keys stay English.
  ClearEvents();
  TypeKey(VK_SHIFT);
  EXPECT_EQ(Panel.englishMode, 1);
  TypeKey('H', {VK_SHIFT});
  EXPECT_EQ(Panel.englishMode, 1);
  EXPECT_THAT(Events(), ElementsAre(SentString("H")));
  TypeKey(VK_SHIFT);
  EXPECT_EQ(Panel.englishMode, 0);
}

// A shifted mark typed while a code is spelled follows the word: the first
// candidate goes first, then the mark; the mode does not change.
TEST_F(HotkeysTest, AShiftedMarkWhileSpellingFollowsTheWord) {
  InstallTable(NiTable());
  OpenPanel();
  TypeKeys({'N', 'I'});
  TypeKey(VK_OEM_2, {VK_SHIFT});
  EXPECT_THAT(Events(), ElementsAre(SentString("你"), SentString("？")));
  EXPECT_EQ(Composition(), "");
  EXPECT_EQ(Panel.englishMode, 0);
  TypeKey('1');
  EXPECT_THAT(Events(), ElementsAre(SentString("你"), SentString("？"), SentString("1")))
      << "nothing spelled: the digit is typed";
}

// With Chinese punctuation off, the shifted keys give the keyboard's own marks.
TEST_F(HotkeysTest, ShiftedKeysWithPlainPunctuation) {
  OpenPanel();
  TapButton(kBarPunct);
  ASSERT_EQ(Panel.chinesePunct, 0);
  TypeKey(VK_OEM_2, {VK_SHIFT});
  TypeKey('1', {VK_SHIFT});
  TypeKey(VK_OEM_7, {VK_SHIFT});
  EXPECT_THAT(Events(), ElementsAre(SentString("?"), SentString("!"), SentString("\"")));
  EXPECT_EQ(Panel.englishMode, 0);
}

TEST_F(HotkeysTest, HotkeyMessagesFollowTheRulesInOrder) {
  OpenPanel();
  const struct {
    const char* what;
    bool english;     // the mode before the message
    bool capsOn;      // the input method's caps lock before it
    UINT modifiers, vk;
    std::vector<std::string> sent;
    int englishAfter;
  } cases[] = {
      {"Ctrl+Space", false, false, MOD_CONTROL, VK_SPACE, {}, 1},
      {"Ctrl+Shift+Space", true, false, MOD_CONTROL | MOD_SHIFT, VK_SPACE, {}, 0},
      {"Shift+2, Chinese", false, false, MOD_SHIFT, '2', {SentString("！")}, 0},
      {"Shift+2, English", true, false, MOD_SHIFT, '2', {SentString("!")}, 1},
      {"Ctrl+Shift+2", false, false, MOD_CONTROL | MOD_SHIFT, '2', {}, 0},
      {"Shift+A with caps on", true, true, MOD_SHIFT, 'A', {SentString("A")}, 1},
      {"Ctrl+A with caps on", true, true, MOD_CONTROL, 'A', {SentString("A")}, 1},
      {"Shift+1 with caps on", true, true, MOD_SHIFT, '1', {SentString("！")}, 1},
      {"Shift+A", true, false, MOD_SHIFT, 'A', {SentString("A")}, 1},
      {"Shift+/", false, false, MOD_SHIFT, VK_OEM_2, {SentString("？")}, 0},
      {"Alt+comma", true, false, MOD_ALT, VK_OEM_COMMA, {}, 1},
      {"F1", true, false, 0, VK_F1, {}, 1},
      {"comma", true, false, 0, VK_OEM_COMMA, {SentString("，")}, 1},
      {"Shift pressed: nothing yet", false, false, 0, VK_SHIFT, {}, 0},
      {"and released alone: the switch", false, false, kModKeyUp, VK_SHIFT, {}, 1},
      {"a release without a press", false, false, kModKeyUp, VK_SHIFT, {}, 0},
      {"Shift pressed again", true, false, 0, VK_SHIFT, {}, 1},
      {"a key while it is down", true, false, MOD_SHIFT, VK_OEM_2, {SentString("？")}, 1},
      {"then its release: no switch", true, false, kModKeyUp, VK_SHIFT, {}, 1},
      {"the desktop's own left Shift is no key", true, false, MOD_SHIFT, VK_LSHIFT, {}, 1},
  };
  for (const auto& c : cases) {
    if (Panel.hotkeysOn == 0) EnterCaptureMode();
    ArrangeModes(c.english, c.capsOn, true);
    ClearEvents();
    PostHotkey(c.modifiers, c.vk);
    EXPECT_THAT(Events(), ::testing::ElementsAreArray(c.sent)) << c.what;
    EXPECT_EQ(Panel.englishMode, c.englishAfter) << c.what;
  }
}

TEST_F(HotkeysTest, CapsLockMessageFlipsAndSetsTheMarksWhateverTheModifiers) {
  OpenPanel();
  PostHotkey(MOD_SHIFT, VK_CAPITAL);
  EXPECT_EQ(Panel.capsOff, 0);
  EXPECT_EQ(Panel.chinesePunct, 0);
  EXPECT_EQ(Panel.englishMode, 1);
  PostHotkey(0, VK_CAPITAL);
  EXPECT_EQ(Panel.capsOff, 1);
  EXPECT_EQ(Panel.chinesePunct, 1);
  EXPECT_EQ(Panel.englishMode, 0);
  EXPECT_THAT(Events(), IsEmpty());
}

}  // namespace
