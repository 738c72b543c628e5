// The candidate line: labels, the fit to the bar's text room, hit boxes and
// repaint areas. Pixel widths come from MeasureBarText, so the same tests
// hold for the fake bar and for a real window measured in its real font.
#include <string>
#include <vector>

#include "ime/engine/module_values.h"
#include "tests/support/test_bar.h"

namespace {

using ::testing::ElementsAre;

class CandidateLineTest : public KeyEngineTest {
 protected:
  // Builds the line of the code's first page from scratch.
  void BuildFor(const char* code) {
    ASSERT_GE(Lookup(code), 0) << code;
    ResetCandidateLine();
    BuildCandidateLine();
  }

  // Checks that the boxes tile the row from x = 2, each ending where its
  // label ends, with the labels' height.
  void ExpectTiledBoxes(const std::vector<std::string>& texts) {
    ASSERT_EQ(Line.hitBoxCount, int(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i) {
      std::u16string row = Labels(std::vector<std::string>(texts.begin(), texts.begin() + long(i) + 1));
      int32_t w = 0, h = 0;
      ASSERT_TRUE(MeasureBarText(bar_.handle, row.data(), int(row.size()), &w, &h));
      const PixelRect& box = Line.hitBoxes[i];
      EXPECT_EQ(box.left, i == 0 ? 2 : Line.hitBoxes[i - 1].right) << i;
      EXPECT_EQ(box.top, 1) << i;
      EXPECT_EQ(box.right, w + 2) << i;
      EXPECT_EQ(box.bottom, h + 1) << i;
    }
  }
};

TEST_F(CandidateLineTest, LabelsAreNumberedByTheirSelectingKeys) {
  const char* expected[] = {"1.字", "2;字", "3.字", "4.字", "5.字", "6.字", "7.字", "8.字", "9.字", "10.字", "0.字"};
  std::u16string text = U16("字");
  for (int i = 0; i <= 10; ++i) {
    char16_t label[kLabelUnits];
    FormatCandidateLabel(i, text.c_str(), label);
    EXPECT_EQ(Utf8(label), expected[i]) << i;
  }
  // The longest candidate with the longest number fills the label buffer.
  std::u16string longest(31, u'中');
  char16_t label[kLabelUnits];
  FormatCandidateLabel(9, longest.c_str(), label);
  EXPECT_EQ(std::u16string(label), u"10." + longest);
}

TEST_F(CandidateLineTest, ThreeCandidatesThatFitTileTheRow) {
  InstallLines({"ab 甲", "ab 乙", "ab 丙"});
  EXPECT_EQ(Type("ab"), "");
  EXPECT_EQ(Row(), "1.甲2;乙3.丙");
  EXPECT_EQ(Display(), "1.甲2;乙3.丙\nab");
  EXPECT_EQ(Engine.shownCount, 0);  // all of the code's candidates are on the row
  ExpectTiledBoxes({"甲", "乙", "丙"});
}

TEST_F(CandidateLineTest, ALabelFitsUpToTheLastPixel) {
  InstallLines({"ab 甲", "ab 乙", "ab 丙", "ab 丁"});
  const int32_t three = RowWidth(Labels({"甲", "乙", "丙"}));
  ASSERT_GT(RowWidth(Labels({"甲", "乙", "丙", "丁"})), three);
  struct {
    int32_t room;
    int shown;
  } cases[] = {{three, 3}, {three - 1, 2}, {three + 1, 3}};
  for (const auto& c : cases) {
    ASSERT_TRUE(bar_.SetRoomWidth(c.room));
    ASSERT_EQ(bar_.RoomWidth(), c.room);
    BuildFor("ab");
    EXPECT_EQ(Engine.shownCount, c.shown) << c.room;
    EXPECT_EQ(Line.hitBoxCount, c.shown) << c.room;
    std::vector<std::string> shown = {"甲", "乙", "丙"};
    shown.resize(size_t(c.shown));
    EXPECT_EQ(std::u16string(Line.lineText), Labels(shown)) << c.room;
  }
  // The label that does not fit ends the row: later, narrower ones stay off.
  InstallLines({"ab 甲", "ab 乙乙乙乙", "ab 丙"});
  ASSERT_TRUE(bar_.SetRoomWidth(RowWidth(Labels({"甲", "乙乙乙乙"})) - 1));
  ASSERT_GE(bar_.RoomWidth(), RowWidth(Labels({"甲", "乙"})));
  BuildFor("ab");
  EXPECT_EQ(Row(), "1.甲");
  EXPECT_EQ(Engine.shownCount, 1);
}

TEST_F(CandidateLineTest, AnEleventhLabelIsNotShownEvenWhenItFits) {
  std::vector<std::string> lines, texts;
  for (char c = 'a'; c <= 'k'; ++c) {
    lines.push_back(std::string("ab ") + c);
    texts.push_back(std::string(1, c));
  }
  InstallLines(lines);
  ASSERT_TRUE(bar_.SetRoomWidth(RowWidth(Labels(texts)) + 10));
  BuildFor("ab");
  EXPECT_EQ(CandidateList.Count(), 11);
  EXPECT_EQ(Row(), "1.a2;b3.c4.d5.e6.f7.g8.h9.i10.j");
  EXPECT_EQ(Engine.shownCount, 10);
  ExpectTiledBoxes(std::vector<std::string>(texts.begin(), texts.begin() + 10));
  // Appending past the ten boxes is refused too.
  EXPECT_FALSE(AppendCandidateLabel(u"0.k"));
  EXPECT_EQ(Line.hitBoxCount, 10);
}

TEST_F(CandidateLineTest, EmptyListShowsOnlyTheComposition) {
  InstallLines({"zz 甲"});
  EXPECT_EQ(Type("ab"), "");
  EXPECT_EQ(Row(), "");
  EXPECT_EQ(Display(), "\nab");
  EXPECT_EQ(Line.hitBoxCount, 0);
}

TEST_F(CandidateLineTest, WithoutABarNothingFitsAndNothingIsRepainted) {
  InstallLines({"ab 甲", "ab 乙"});
  SetCandidateLineWindow(nullptr);
  bar_.ClearRepaints();
  EXPECT_EQ(Type("ab"), "");
  EXPECT_EQ(Row(), "");
  EXPECT_EQ(Display(), "\nab");
  EXPECT_EQ(Line.hitBoxCount, 0);
  EXPECT_EQ(CandidateList.Count(), 2);
  PixelRect any;
  EXPECT_FALSE(bar_.RepaintedBounds(&any));
  // The blank still selects the first candidate: keys go by the list.
  EXPECT_EQ(Press(' ').committed, "甲");
}

TEST_F(CandidateLineTest, RepaintAreasFollowTheBarButtons) {
  const PixelRect& first = BarButtonRects[kBarMode];
  bar_.ClearRepaints();
  SetCompositionText("ab");
  PixelRect area;
  ASSERT_TRUE(bar_.RepaintedBounds(&area));
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, first.top);
  EXPECT_EQ(area.right, first.left);
  EXPECT_EQ(area.bottom, first.bottom);
  // The composition reaches the painted text only with the finish.
  EXPECT_EQ(Display(), "\n");
  bar_.ClearRepaints();
  FinishCandidateLine();
  EXPECT_EQ(Display(), "\nab");
  ASSERT_TRUE(bar_.RepaintedBounds(&area));
  // The candidate row spans the panel's width, which the bar's client area cuts.
  int32_t clientWidth = bar_.RoomWidth() + 4;
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 0);
  EXPECT_EQ(area.right, PanelWidth < clientWidth ? PanelWidth : clientWidth);
  EXPECT_EQ(area.bottom, first.top);
#ifndef _WIN32
  // The request itself is the whole band above the button row.
  ASSERT_FALSE(FakeBarRepaints().empty());
  const PixelRect& asked = FakeBarRepaints().back();
  EXPECT_EQ(asked.right, PanelWidth);
  EXPECT_EQ(asked.bottom, first.top);
#endif
}

TEST_F(CandidateLineTest, RepaintAreasScaleWithTheDisplay) {
  SetDisplayScale(480);
  ASSERT_TRUE(bar_.SetClientSize(400, 64));
  bar_.ClearRepaints();
  SetCompositionText("ab");
  PixelRect area;
  bool repainted = bar_.RepaintedBounds(&area);
  SetDisplayScale(240);
  ASSERT_TRUE(repainted);
  EXPECT_EQ(area.top, 2 * kBarButtonLayout[kBarMode].top);
  EXPECT_EQ(area.right, 2 * kBarButtonLayout[kBarMode].left);
  EXPECT_EQ(area.bottom, 2 * kBarButtonLayout[kBarMode].bottom);
}

}  // namespace
