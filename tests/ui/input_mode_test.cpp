// The mode switches: whatever switches the mode first sends the letters being
// spelled as typed and empties the bar's row, so no code or candidate of the
// old mode is left to merge with what is typed next.
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ime/engine/candidate_line.h"
#include "ime/engine/composition.h"
#include "ime/engine/module_values.h"
#include "ime/ui/panel_state.h"
#include "tests/ui/ui_host.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

namespace {

const int kShiftKey = 40;
const int kCapKey = 27;

class InputModeTest : public UiTest {
 public:
  // For the table of switches.
  using UiTest::TapButton;
  using UiTest::TapKey;
  using UiTest::TypeKey;

  // The text sent to the application; the soft Shift's release is left out.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const std::string& e : Events()) {
      if (e.rfind("SendString", 0) == 0) texts.push_back(e);
    }
    return texts;
  }
};

TEST_F(InputModeTest, EverySwitchSendsTheSpelledLettersAndEmptiesTheRow) {
  const struct {
    const char* what;
    std::function<void(InputModeTest*)> switchMode;
    int englishAfter;
  } cases[] = {
      {"soft Shift", [](InputModeTest* t) { t->TapKey(kShiftKey); }, 1},
      {"hardware Shift", [](InputModeTest* t) { t->TypeKey(VK_SHIFT); }, 1},
      {"Ctrl+Space", [](InputModeTest* t) { t->TypeKey(VK_SPACE, {VK_CONTROL}); }, 1},
      {"hardware CapsLock", [](InputModeTest* t) { t->TypeKey(VK_CAPITAL); }, 1},
      {"soft CAP", [](InputModeTest* t) { t->TapKey(kCapKey); }, 0},
      {"the bar's mode button", [](InputModeTest* t) { t->TapButton(kBarMode); }, 1},
  };
  InstallTable(NiTable());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPanel();
    TapText("ni");
    ASSERT_THAT(LineText(), StartsWith("1.你"));
    ClearEvents();
    c.switchMode(this);
    if (c.englishAfter == 0) {
      // The soft CAP key is no mode switch: it goes to the application and
      // the code stays.
      EXPECT_EQ(Composition(), "ni");
    } else {
      EXPECT_EQ(Panel.englishMode, 1);
      EXPECT_THAT(Texts(), ElementsAre(SentString("ni"))) << "the letters as typed, as Enter sends them";
      EXPECT_EQ(Composition(), "");
      EXPECT_EQ(LineText(), "") << "no candidate is left on the row";
      EXPECT_EQ(Line.hitBoxCount, 0);
    }
    ClosePanel();
    PumpUntilSettled();
    UnloadModule();
    LoadModule();
  }
}

// The user's sequence: ni, Shift, ab, Shift, ni, blank gives "ni", "a", "b"
// and then the first candidate of a fresh ni, never a merged code.
TEST_F(InputModeTest, NothingSpelledSurvivesAnEnglishStretch) {
  InstallTable(NiTable());
  OpenPanel();
  TapText("ni");
  TapKey(kShiftKey);
  TapText("ab");
  TapKey(kShiftKey);
  TapText("ni ");
  EXPECT_THAT(Texts(), ElementsAre(SentString("ni"), SentString("a"), SentString("b"), SentString("你")));
}

// Switching back from English with nothing spelled sends nothing.
TEST_F(InputModeTest, ASwitchWithNothingSpelledSendsNothing) {
  OpenPanel();
  TypeKey(VK_SPACE, {VK_CONTROL});
  TypeKey(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(Panel.englishMode, 0);
  EXPECT_THAT(Events(), IsEmpty());
}

}  // namespace
