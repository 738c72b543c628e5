// Sentence input at the panel: the apostrophe within a spelling separates
// syllables whatever the punctuation mode and keeps its meaning without one,
// the blank sends a spelling without candidates as typed, and a long
// spelling keeps every letter. With the option off the keys are as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ime/engine/candidate_line.h"
#include "ime/engine/composition.h"
#include "ime/engine/module_values.h"
#include "ime/ui/candidate_bar.h"
#include "ime/ui/sip_window.h"
#include "ime/ui/ui_module.h"
#include "tests/ui/ui_host.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

// Types spellings at the panel with the sentence option on and off and compares what is composed,
// offered and sent. Open() writes the table once and makes a panel with the wanted option; Close()
// takes the panel and the module down, so that a loop can open again with the other value. Each
// check reads Composition() and LineText() before the key that commits, since that key empties the
// code.
const int kEnterKey = 51;
const int kSpaceKey = 56;
const int kApostropheKey = 38;

// The spelling xian is both one syllable, as in 先 and 线, and xi followed by an, as in 西安. The
// apostrophe in xi'an leaves only the second reading, so 西安 comes first although 先 stands before
// it here.
const std::vector<std::string> kLines = {"xi 西", "xi 系", "xian 先", "xian 西安", "xian 线"};

class SentenceInputTest : public UiTest {
 protected:
  // The table is written once: the panel keeps it open until it is made again.
  void Open(int sentence) {
    if (!installed_) InstallTable(kLines);
    installed_ = true;
    PanelOptions options;
    options.partialSelect = 1;
    options.sentence = sentence;
    OpenPanel(options);
  }
  // The window goes and its messages are handled before the module is unloaded. The recording is
  // emptied last, to drop what closing may have added. The installed_ flag stays set, so the next
  // Open() does not write the table again.
  void Close() {
    ClosePanel();
    PumpUntilSettled();
    UnloadModule();
    LoadModule();
    ClearEvents();
  }
  bool installed_ = false;
};

TEST_F(SentenceInputTest, ApostropheSeparatesSyllablesInEitherPunctuation) {
  Open(1);
  for (int chinese : {1, 0}) {
    SCOPED_TRACE(chinese);
    // The button toggles, so it is tapped only when the mode differs from the wanted one.
    if (Panel.chinesePunct != chinese) TapButton(kBarPunct);
    ASSERT_EQ(Panel.chinesePunct, chinese);
    ClearEvents();
    TapText("xi");
    TapKey(kApostropheKey);
    EXPECT_THAT(Events(), IsEmpty()) << "neither a quotation mark nor a page";
    EXPECT_EQ(Composition(), "xi'");
    TapText("an");
    EXPECT_THAT(LineText(), StartsWith("1.西安"));
    TapKey(kSpaceKey);
    EXPECT_THAT(Events(), ElementsAre(SentString("西安")));
  }
}

TEST_F(SentenceInputTest, HardwareApostropheSeparatesToo) {
  Open(1);
  TypeKeys({'X', 'I', VK_OEM_7, 'A', 'N'});
  EXPECT_EQ(Composition(), "xi'an");
  EXPECT_THAT(Events(), IsEmpty());
  TypeKey(VK_SPACE);
  EXPECT_THAT(Events(), ElementsAre(SentString("西安")));
}

TEST_F(SentenceInputTest, WithoutASpellingTheApostropheIsAsBefore) {
  Open(1);
  ASSERT_EQ(Panel.chinesePunct, 1);
  TapKey(kApostropheKey);
  TapKey(kApostropheKey);
  EXPECT_THAT(Events(), ElementsAre(SentString("‘"), SentString("’")));
  TapButton(kBarPunct);
  ClearEvents();
  TapKey(kApostropheKey);
  EXPECT_THAT(Events(), ElementsAre(SentVirtualKey(0xDE, 4)));
}

TEST_F(SentenceInputTest, WithTheOptionOffTheApostropheKeepsItsMeaningsInASpelling) {
  Open(0);
  TapText("xian");
  TapKey(kApostropheKey);
  EXPECT_THAT(Events(), ElementsAre(SentString("‘"))) << "a quotation mark, the code stays";
  EXPECT_EQ(Composition(), "xian");
  TapButton(kBarPunct);
  ClearEvents();
  TapKey(kApostropheKey);
  EXPECT_THAT(Events(), IsEmpty());
  EXPECT_THAT(LineText(), StartsWith("1.")) << "the next page";
  EXPECT_EQ(Composition(), "xian");
}

TEST_F(SentenceInputTest, BlankWithoutCandidatesSendsTheSpelling) {
  for (int sentence : {1, 0}) {
    SCOPED_TRACE(sentence);
    Open(sentence);
    // No line of the table begins with zz, so there is no candidate for the blank to commit.
    TapText("zzq");
    TapKey(kSpaceKey);
    if (sentence) {
      EXPECT_THAT(Events(), ElementsAre(SentString("zzq")));
    } else {
      EXPECT_THAT(Events(), IsEmpty()) << "discarded, as before";
    }
    EXPECT_EQ(Composition(), "");
    Close();
  }
}

TEST_F(SentenceInputTest, FortyLettersOnTheSoftKeyboardAreAllSent) {
  const std::string forty = "jintiantianqihenhaowomenqugongyuansanbub";
  ASSERT_EQ(forty.size(), 40u);
  for (int sentence : {1, 0}) {
    SCOPED_TRACE(sentence);
    Open(sentence);
    TapText(forty);
    // With the option off the code stops at 15 letters, here jintiantianqihe. The other 25 are
    // dropped and not passed to the application, which is why the recording must still be empty
    // before Enter.
    const std::string kept = sentence ? forty : forty.substr(0, 15);
    EXPECT_EQ(Composition(), kept);
    EXPECT_THAT(Events(), IsEmpty());
    const POINT enter = KeyCentre(kEnterKey);
    Press(enter.x, enter.y);
    EXPECT_THAT(Events(), ElementsAre(SentString(kept))) << "Enter sends every letter kept";
    // Lifted after the check, because releasing Enter records events of its own. Close() then
    // discards them.
    Lift(enter.x, enter.y);
    Close();
  }
}

}  // namespace
