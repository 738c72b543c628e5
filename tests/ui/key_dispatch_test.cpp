// The key dispatch: what reaches the engine and what reaches the application
// for each kind of key, in both modes and with either punctuation.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ime/engine/candidate_line.h"
#include "ime/engine/composition.h"
#include "ime/engine/module_values.h"
#include "ime/ui/key_dispatch.h"
#include "ime/ui/keyboard_layout.h"
#include "ime/ui/panel_state.h"
#include "ime/ui/ui_module.h"
#include "tests/ui/ui_host.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// Drives the input panel the way a user does, with soft taps, hardware keys and WM_COMMAND
// messages, and checks what each one leaves behind. What reaches the host callback is read from
// Events(); the engine's side is read from Composition() and LineText(). The recording grows until
// ClearEvents(), so a test empties it before the action it wants to see alone. The two plain tests
// call the mapping functions directly, without a window. The fixture tests that need a code table
// install it before OpenPanel().
const int kShiftKey = 40;
// These are positions in the soft keyboard's layout, as TapKey and KeyCentre take them, not
// virtual key codes: Esc is 0 here but 0x1B in the recorded events.
const int kTabKey = 14;
const int kEscKey = 0;
const int kEnterKey = 51;
const int kSpaceKey = 56;
const int kApostropheKey = 38;

// Slash and backslash both become 、, so the mapping cannot be reversed. The apostrophe comes back
// unchanged: the alternating quotation marks are made elsewhere in the dispatch, and the tests of
// quotation marks cover them through the panel.
TEST(ChinesePunctuationTest, MapsFiveMarksAndKeepsTheRest) {
  const struct {
    char16_t typed, sent;
  } cases[] = {
      {u',', u'，'}, {u'.', u'。'}, {u'/', u'、'}, {u'\\', u'、'}, {u';', u'；'},
      {u'-', u'-'},  {u'=', u'='},  {u'[', u'['},  {u']', u']'},   {u'`', u'`'},
      {u'\'', u'\''}, {u'a', u'a'}, {u'1', u'1'},  {u' ', u' '},
  };
  // The typed characters are all ASCII, so narrowing them to char for the failure message loses
  // nothing.
  for (const auto& c : cases) EXPECT_EQ(ChinesePunctuation(c.typed), c.sent) << char(c.typed);
}

// The digits follow the order of the keyboard's number row: 1000 gives 1, 1008 gives 9, and 1009
// gives 0, not 10. The neighbours 999 and 1010 are refused.
TEST(CommandToStrokeTest, CandidateCommandsAreTheirNumberKeys) {
  const struct {
    uint32_t command;
    bool handled;
    char16_t ch;
  } cases[] = {
      {999, false, 0}, {1000, true, u'1'}, {1001, true, u'2'}, {1008, true, u'9'},
      {1009, true, u'0'}, {1010, false, 0}, {0, false, 0}, {0xFFFF, false, 0},
  };
  for (const auto& c : cases) {
    // Both fields start at a value no case expects, so a field that an accepted command leaves
    // unwritten shows up as a mismatch. For a refused command nothing is claimed about the stroke.
    KeyStroke stroke = {0xAAAA, 0xAAAA};
    EXPECT_EQ(CommandToStroke(c.command, &stroke), c.handled) << c.command;
    if (c.handled) {
      EXPECT_EQ(stroke.ch, c.ch) << c.command;
      EXPECT_EQ(stroke.vk, 0) << c.command;
    }
  }
}

// The lambdas in the typing table hold a KeyDispatchTest*, and C++ lets a test, being a subclass,
// reach protected members only through its own type. The public using declarations make the calls
// compile whatever access the base class gives.
class KeyDispatchTest : public UiTest {
 public:
  // For the tables of typing.
  using UiTest::TapButton;
  using UiTest::TapText;
  using UiTest::TypeKey;
  using UiTest::TypeKeys;

 protected:
  // Must be called in Chinese mode, because the tap toggles. Emptying the recording drops what the
  // tap itself sends, such as the release of Shift or a letter still spelled. A failed assertion
  // leaves only this helper, not the calling test.
  void SwitchToEnglishBySoftShift() {
    TapKey(kShiftKey);
    ASSERT_EQ(Panel.englishMode, 1);
    ClearEvents();
  }
};

// A digit selects from whichever list is on the line: 1 takes 你 from the spelled row, then 2 takes
// 们 from the follow-on row, although no code is spelled by then.
TEST_F(KeyDispatchTest, SelectingACandidateSendsItAndOffersTheAssociationWhenOn) {
  InstallNiTableWithAssociation();
  PanelOptions options;
  options.assoc = 1;
  OpenPanel(options);
  TapText("ni");
  EXPECT_THAT(Events(), IsEmpty()) << "the engine consumes the letters";
  EXPECT_THAT(LineText(), StartsWith("1.你2;泥3.尼"));
  EXPECT_EQ(Composition(), "ni");
  TapText("1");
  EXPECT_THAT(Events(), ElementsAre(SentString("你")));
  EXPECT_EQ(LineText(), "1.好2;们") << "the words that follow 你";
  EXPECT_EQ(Composition(), "");
  ClearEvents();
  TapText("2");
  EXPECT_THAT(Events(), ElementsAre(SentString("们")));
}

TEST_F(KeyDispatchTest, WithoutTheAssociationOptionACommitLeavesTheLineEmpty) {
  InstallNiTableWithAssociation();
  OpenPanel();
  // While candidates are shown the semicolon is the key of the second one, as the label 2; says.
  // It selects 泥, and no ； is sent.
  TapText("ni;");
  EXPECT_THAT(Events(), ElementsAre(SentString("泥")));
  EXPECT_EQ(LineText(), "");
  // 你 has follow-on words (好, 们), which only the option offers.
  ClearEvents();
  TapText("ni1");
  EXPECT_THAT(Events(), ElementsAre(SentString("你")));
  EXPECT_EQ(LineText(), "");
}

// Nothing is spelled while the marks are typed, so the semicolon cannot select a candidate here.
// The apostrophe is not in the table because its result depends on how many came before it.
TEST_F(KeyDispatchTest, PunctuationPassedOnByTheEngineFollowsTheMarksChoice) {
  InstallNiTableWithAssociation();
  OpenPanel();
  const struct {
    char typed;
    const char* chinese;  // sent while Chinese punctuation is on
  } marks[] = {
      {',', "，"}, {'.', "。"}, {'/', "、"}, {'\\', "、"}, {';', "；"},
      {'-', "-"},  {'=', "="},  {'[', "["},  {']', "]"},   {'`', "`"},
  };
  const struct {
    const char* what;
    bool english;
    bool chinesePunct;
  } settings[] = {
      {"Chinese mode, Chinese marks", false, true},
      {"Chinese mode, plain marks", false, false},
      {"English mode, Chinese marks", true, true},
      {"English mode, plain marks", true, false},
  };
  for (const auto& s : settings) {
    ArrangeModes(s.english, false, s.chinesePunct);
    for (const auto& m : marks) {
      ClearEvents();
      TapText(std::string(1, m.typed));
      const std::string expected = s.chinesePunct ? m.chinese : std::string(1, m.typed);
      EXPECT_THAT(Events(), ElementsAre(SentString(expected))) << s.what << ": " << m.typed;
    }
  }
}

// A mark typed while a pinyin is spelled follows the word: the row's first
// candidate, or the letters of a spelling without one, then the mark; with
// the soft keys, the hardware keys, marks typed with Shift and Shift+2.
TEST_F(KeyDispatchTest, AMarkAfterASpellingCommitsTheFirstCandidateFirst) {
  // The row keeps the order of these lines, which makes 吗 and 你 the first candidates. No line
  // begins with xq, so that spelling has no candidate and goes out as its letters.
  InstallTable({"ma 吗", "ma 妈", "ni 你", "ni 泥"});
  const struct {
    const char* what;
    std::function<void(KeyDispatchTest*)> type;
    std::vector<std::string> sent;
  } cases[] = {
      {"soft ma.", [](KeyDispatchTest* t) { t->TapText("ma."); }, {"吗", "。"}},
      {"soft ni,", [](KeyDispatchTest* t) { t->TapText("ni,"); }, {"你", "，"}},
      {"hardware ma.", [](KeyDispatchTest* t) { t->TypeKeys({'M', 'A', VK_OEM_PERIOD}); }, {"吗", "。"}},
      {"hardware ni Shift+1", [](KeyDispatchTest* t) { t->TypeKeys({'N', 'I'}), t->TypeKey('1', {VK_SHIFT}); },
       {"你", "！"}},
      {"hardware ni Shift+2", [](KeyDispatchTest* t) { t->TypeKeys({'N', 'I'}), t->TypeKey('2', {VK_SHIFT}); },
       {"你", "！"}},
      {"hardware ni Shift+/", [](KeyDispatchTest* t) { t->TypeKeys({'N', 'I'}), t->TypeKey(VK_OEM_2, {VK_SHIFT}); },
       {"你", "？"}},
      {"a spelling without a candidate goes as typed", [](KeyDispatchTest* t) { t->TapText("xq/"); },
       {"xq", "、"}},
      {"plain marks", [](KeyDispatchTest* t) {
         t->TapButton(kBarPunct);
         t->TapText("ma.");
       },
       {"吗", "."}},
      {"brackets too", [](KeyDispatchTest* t) { t->TapText("ni]"); }, {"你", "]"}},
      {"nothing spelled: the mark alone", [](KeyDispatchTest* t) { t->TapText("."); }, {"。"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPanel();
    ClearEvents();
    c.type(this);
    std::vector<std::string> sent;
    for (const std::string& text : c.sent) sent.push_back(SentString(text));
    std::vector<std::string> texts;
    for (const std::string& e : Events()) {
      // Entries other than sent text are dropped, so the comparison covers the order of word and
      // mark and ignores key events recorded between them.
      if (e.rfind("SendString", 0) == 0) texts.push_back(e);
    }
    EXPECT_THAT(texts, ElementsAreArray(sent));
    EXPECT_EQ(Composition(), "");
    EXPECT_EQ(LineText(), "");
    ClosePanel();
    PumpUntilSettled();
    // The punctuation choice outlives a window, and only loading the module again turns Chinese
    // marks back on. Without the reload the case that taps the punctuation button would leak into
    // those after it, and the last one would send a plain full stop instead of 。.
    UnloadModule();
    LoadModule();
  }
}

// After the word, the follow-on words are offered, as after any commit.
TEST_F(KeyDispatchTest, AMarkAfterASpellingOffersTheFollowOnWords) {
  InstallNiTableWithAssociation();
  PanelOptions options;
  options.assoc = 1;
  OpenPanel(options);
  TapText("ni.");
  EXPECT_THAT(Events(), ElementsAre(SentString("你"), SentString("。")));
  // The words offered belong to 你. The full stop sent after it neither clears nor replaces them.
  EXPECT_EQ(LineText(), "1.好2;们");
}

// A digit for a candidate the row does not show reaches the application, and
// the spelling stays.
TEST_F(KeyDispatchTest, ADigitBeyondTheRowIsTypedAndTheSpellingStays) {
  InstallTable(NiTable());
  OpenPanel();
  TapText("ni");
  // This counts the candidates that fit on the row, which can be fewer than the engine's page
  // holds. Digits are judged by the row, not by the page.
  const int shown = Line.hitBoxCount;
  ASSERT_GT(shown, 1);
  ASSERT_LT(shown, 9) << "the page of ni holds more than the row shows";
  // The first digit without a candidate: with 5 shown it is 6. The assertion that fewer than 9 are
  // shown keeps it at 9 or below, so it is still a digit.
  const char beyond = static_cast<char>('1' + shown);
  TapText(std::string(1, beyond));
  EXPECT_THAT(Events(), ElementsAre(SentString(std::string(1, beyond))));
  EXPECT_EQ(Composition(), "ni");
  ClearEvents();
  // The spelling is not typed again. This digit can select only because the one before it left the
  // row in place.
  TapText(std::string(1, static_cast<char>('0' + shown)));
  EXPECT_THAT(Events(), ElementsAre(SentString(kNiCandidates[shown - 1]))) << "the last one shown";
}

TEST_F(KeyDispatchTest, InEnglishModeTheEngineIsNotAsked) {
  InstallNiTableWithAssociation();
  OpenPanel();
  TapText("n");
  SwitchToEnglishBySoftShift();
  // The marks are still Chinese, so the comma is converted even though the engine is not asked.
  // The digit and the letter go out as they are.
  TapText(",1a");
  EXPECT_THAT(Events(), ElementsAre(SentString("，"), SentString("1"), SentString("a")));
  EXPECT_STREQ(Engine.codeBuffer, "") << "the switch sent the spelled letter, and nothing composes since";
}

// The open or closed state is shared by the modes. Three marks in Chinese mode leave a quotation
// open, so the one typed in English closes it and the next one in Chinese opens again. A state
// kept per mode would give ‘ for the first English one.
TEST_F(KeyDispatchTest, QuotationMarksAlternateInBothModes) {
  OpenPanel();
  TapKey(kApostropheKey);
  TapKey(kApostropheKey);
  TapKey(kApostropheKey);
  SwitchToEnglishBySoftShift();
  TapKey(kApostropheKey);
  EXPECT_THAT(Events(), ElementsAre(SentString("’")));
  TapKey(kShiftKey);  // back to Chinese
  ASSERT_EQ(Panel.englishMode, 0);
  ClearEvents();
  TapKey(kApostropheKey);
  EXPECT_THAT(Events(), ElementsAre(SentString("‘")));
}

// Checks the first three marks themselves, which the test before this one loses when its mode
// switch empties the recording.
TEST_F(KeyDispatchTest, QuotationMarksInOrder) {
  OpenPanel();
  for (int i = 0; i < 3; ++i) TapKey(kApostropheKey);
  EXPECT_THAT(Events(), ElementsAre(SentString("‘"), SentString("’"), SentString("‘")));
}

TEST_F(KeyDispatchTest, PlainApostrophePagesWithCandidatesAndIsSentAsItsKeyWithout) {
  InstallTable(NiTable());
  OpenPanel();
  TapButton(kBarPunct);
  ASSERT_EQ(Panel.chinesePunct, 0);
  TapText("ni");
  // Candidates are indexed from 0, so the next page begins at kNiCandidates[shown]. The check
  // against kNiCandidateCount makes sure that there is a next page.
  const int shown = Engine.shownCount;
  ASSERT_GT(shown, 0);
  ASSERT_LT(shown, kNiCandidateCount);
  TapKey(kApostropheKey);
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_THAT(LineText(), StartsWith(std::string("1.") + kNiCandidates[shown])) << "the next page";

  TapKey(kEscKey);  // empties the code; only its release is sent
  ASSERT_THAT(Events(), ElementsAre(SentVirtualKey(0x1B, 2)));
  ClearEvents();
  std::vector<bool> rightHeldWhileSent;
  // The hook samples the hotkey in the middle of the send. A check after the tap would come too
  // late, since the hotkey is held again by then.
  host_.onVirtualKey = [&] { rightHeldWhileSent.push_back(HotkeyHeld(0, VK_RIGHT)); };
  TapKey(kApostropheKey);
  // The hook refers to a local vector, so it is removed before the vector goes out of scope.
  host_.onVirtualKey = nullptr;
  // The second value is 4 for a press and 2 for a release. The apostrophe sends its press only,
  // unlike Esc above.
  EXPECT_THAT(Events(), ElementsAre(SentVirtualKey(0xDE, 4)));
  EXPECT_THAT(rightHeldWhileSent, ElementsAre(false)) << "the Right arrow hotkey is given up around the key";
  EXPECT_TRUE(HotkeyHeld(0, VK_RIGHT)) << "and held again afterwards";
}

TEST_F(KeyDispatchTest, ControlKeysGoOutWithTheirHotkeysGivenUp) {
  OpenPanel();
  const UINT keys[] = {VK_BACK, VK_ESCAPE, VK_RETURN, VK_SHIFT, VK_CAPITAL};
  std::vector<int> heldWhileSent;
  host_.onVirtualKey = [&] {
    int held = 0;
    // Counts six hotkeys: the five plain ones and left Shift with its modifier. A single sample of
    // 0 therefore shows that all of them are given up for the send, not only the one of the key
    // being sent.
    for (UINT k : keys) held += HotkeyHeld(0, k) ? 1 : 0;
    held += HotkeyHeld(MOD_SHIFT, VK_LSHIFT) ? 1 : 0;
    heldWhileSent.push_back(held);
  };
  const POINT esc = KeyCentre(kEscKey);
  Press(esc.x, esc.y);  // empty code: the engine passes Escape on
  // Removed before the lift, so the list holds the sample of the press alone.
  host_.onVirtualKey = nullptr;
  Lift(esc.x, esc.y);
  EXPECT_THAT(Events(), ElementsAre(SentVirtualKey(0x1B, 4), SentVirtualKey(0x1B, 2)));
  EXPECT_THAT(heldWhileSent, ElementsAre(0));
  for (UINT k : keys) EXPECT_TRUE(HotkeyHeld(0, k)) << k;
}

// The press sends no event yet still gives up the control hotkeys and holds them again. Starting
// in English mode makes this visible: Backspace is not held before the press and is held after it.
TEST_F(KeyDispatchTest, SoftTabSendsNothingAtThePressButCyclesTheControlHotkeys) {
  OpenPanel();
  SwitchToEnglishBySoftShift();
  ASSERT_FALSE(HotkeyHeld(0, VK_BACK)) << "English mode holds no control key";
  const POINT tab = KeyCentre(kTabKey);
  Press(tab.x, tab.y);
  EXPECT_THAT(Events(), IsEmpty());
  for (UINT k : {VK_BACK, VK_ESCAPE, VK_RETURN, VK_SHIFT, VK_CAPITAL}) {
    EXPECT_TRUE(HotkeyHeld(0, k)) << "registered again whether or not it was before: " << k;
  }
  Lift(tab.x, tab.y);
  EXPECT_THAT(Events(), ElementsAreArray(ReleaseEventsOf(VK_TAB)));
}

// A command acts as its number key: it selects a candidate the row shows,
// and the number of one the row does not show is typed, the spelling kept.
TEST_F(KeyDispatchTest, CandidateCommandsSelectLikeTheirNumberKeys) {
  InstallTable(NiTable());
  OpenPanel();
  TapText("ni");
  const int shown = Line.hitBoxCount;
  // Candidates 0, 1 and 4 must be on the row and 8 and 9 off it, or a case would take the other
  // branch below.
  ASSERT_GT(shown, 4);
  ASSERT_LT(shown, 9) << "the row of ni ends before the ninth candidate";
  TapKey(0);  // Esc: the spelling goes
  const struct {
    uint32_t command;
    int candidate;
    const char* digit;
  } cases[] = {{1000, 0, "1"}, {1001, 1, "2"}, {1004, 4, "5"}, {1008, 8, "9"}, {1009, 9, "0"}};
  for (const auto& c : cases) {
    ClearEvents();
    TapText("ni");
    // Sent and not posted, so the command has been carried out when the call returns and the
    // events can be read at once.
    EXPECT_EQ(SendMessageW(sip_, WM_COMMAND, c.command, 0), 0);
    if (c.candidate < shown) {
      EXPECT_THAT(Events(), ElementsAre(SentString(kNiCandidates[c.candidate]))) << c.command;
    } else {
      EXPECT_THAT(Events(), ElementsAre(SentString(c.digit))) << c.command;
      EXPECT_EQ(Composition(), "ni") << c.command;
      TapKey(0);  // Esc
    }
  }
  ClearEvents();
  TapText("ni");
  // The last candidate on the row has index shown - 1, which the table above need not reach.
  SendMessageW(sip_, WM_COMMAND, kFirstCandidateCommand + shown - 1, 0);
  EXPECT_THAT(Events(), ElementsAre(SentString(kNiCandidates[shown - 1]))) << "the last one on the row";
}

TEST_F(KeyDispatchTest, CommandsOutsideTheCandidateRangeGoToTheDefaultProcessing) {
  InstallTable(NiTable());
  OpenPanel();
  TapText("ni");
  // 999 and 1010 touch the range on either side. With ni spelled, a command accepted by mistake
  // would send a candidate or a digit.
  for (WPARAM command : {WPARAM(999), WPARAM(1010), WPARAM(0), WPARAM(0xFFFF), WPARAM(2000)}) {
    SendMessageW(sip_, WM_COMMAND, command, 0);
  }
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_EQ(Composition(), "ni");
  EXPECT_THAT(LineText(), StartsWith("1.你"));
}

TEST_F(KeyDispatchTest, ShiftEndsCaptureModeAndShiftAgainMakesANewBarAtHome) {
  OpenPanel();
  const RECT home = BarRect();
  // The bar is moved away first, so finding it at its old place later shows that a new bar is
  // placed afresh and that the moved position is not kept.
  MoveWindow(Panel.hwndBar, 40, 50, home.right - home.left, home.bottom - home.top, TRUE);
  TapKey(kShiftKey);
  EXPECT_EQ(Panel.hwndBar, nullptr);
  EXPECT_EQ(Panel.englishMode, 1);
  EXPECT_FALSE(HotkeyHeld(0, 'A')) << "letters reach the application directly";
  TapKey(kShiftKey);
  EXPECT_EQ(Panel.englishMode, 0);
  ASSERT_NE(Panel.hwndBar, nullptr);
  const RECT again = BarRect();
  EXPECT_EQ(again.left, home.left);
  EXPECT_EQ(again.top, home.top);
  EXPECT_TRUE(HotkeyHeld(0, 'A'));
}

TEST_F(KeyDispatchTest, WithoutACallbackTheEngineStillComposesAndAssociates) {
  InstallNiTableWithAssociation();
  PanelOptions options;
  options.assoc = 1;
  OpenPanel(options);
  SetHostCallback(nullptr);
  TapText("ni");
  EXPECT_EQ(Composition(), "ni");
  TapText("1");
  EXPECT_EQ(LineText(), "1.好2;们");
  TapText(",.");
  SendMessageW(sip_, WM_COMMAND, 1000, 0);
  // Attached again only for the reading. What was typed without a callback is lost, not held back
  // and delivered now.
  SetHostCallback(&host_);
  EXPECT_THAT(Events(), IsEmpty());
}

TEST_F(KeyDispatchTest, WithoutACodeTableThePanelComposesWithoutCandidates) {
  OpenPanel();
  ASSERT_NE(Panel.hwndBar, nullptr) << "the bar is made all the same";
  EXPECT_TRUE(HotkeyHeld(0, 'A')) << "and the keys are captured";
  TapText("ni");
  EXPECT_EQ(Composition(), "ni");
  EXPECT_EQ(LineText(), "");
  EXPECT_EQ(Line.hitBoxCount, 0);
  EXPECT_THAT(Events(), IsEmpty());
  TapKey(kSpaceKey);  // the blank discards a code without candidates
  EXPECT_EQ(Composition(), "");
  EXPECT_THAT(Events(), IsEmpty());
  TapText("ni");
  const POINT enter = KeyCentre(kEnterKey);
  Press(enter.x, enter.y);
  EXPECT_THAT(Events(), ElementsAre(SentString("ni"))) << "Enter commits the letters";
  Lift(enter.x, enter.y);
  // One text at the press and two events at the release make three.
  EXPECT_EQ(Events().size(), 3u) << "and its release follows";
  ClearEvents();
  TapText("1");
  EXPECT_THAT(Events(), ElementsAre(SentString("1")));
}

}  // namespace
