// The console typist lays its row out by the device bar's width rule
// (bar_font.h). Under Wine the real candidate bar, made as the panel makes it
// at display scale 1, lays out the same codes of the default dictionary: the
// two rows must be the same.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/module_values.h"
#include "platform/text_converter.h"
#include "ime/ui/candidate_bar.h"
#include "ime/ui/ui_module.h"
#include "platform/platform.h"
#include "tools/typist/bar_font.h"

namespace {

// The bar's text room at scale 1: its 200-pixel client area less 2 on each side.
const int32_t kTextRoom = 196;

// The row the typist shows for the candidates of the list.
std::u16string TypistRow() {
  std::u16string row;
  int32_t width = 0;
  char16_t text[kCandidateUnits];
  char16_t label[kLabelUnits];
  for (int i = 0; i < CandidateList.Count() && i < kHitBoxes; ++i) {
    if (!CandidateList.GetText(i, text)) break;
    FormatCandidateLabel(i, text, label);
    int32_t w = 0;
    for (int k = 0; label[k] != 0; ++k) w += DeviceBarGlyphWidth(label[k]);
    if (width + w > kTextRoom) break;
    width += w;
    row += label;
  }
  return row;
}

TEST(TypistRow, EqualsTheBarsRowAtScale1) {
  SetDisplayScale(240);
  ASSERT_TRUE(AttachUiModule(GetModuleHandleW(nullptr)));
  HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 240, 240, 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  HWND bar = CreateCandidateBar(owner);
  ASSERT_NE(bar, nullptr);
  // The rule's widths are those the bar measures.
  for (char16_t unit : {u'0', u'1', u'7', u'.', u';', u'a', u'\u662F', u'\u4E2D', u'\u9F99'}) {
    int32_t w = 0, h = 0;
    ASSERT_TRUE(MeasureBarText(bar, &unit, 1, &w, &h));
    EXPECT_EQ(w, DeviceBarGlyphWidth(unit)) << int(unit);
  }
  CTextConverter converter;
  converter.Create();
  converter.SetCodePage(936);
  ActiveConverter = &converter;
  LoadEngineModule();
  ASSERT_TRUE(OpenCodeTableFiles(u"\\Windows\\Total_MB.txt"));
  for (const char* code : {"shi", "ni", "a", "nihao", "women", "zhongguo", "fg", "zg", "xiang", "shenme", "gongzuo", "jt"}) {
    char16_t out[kEngineOutputUnits];
    EngineHandleKey(kKeyEscape, out);
    for (const char* c = code; *c != 0; ++c) EngineHandleKey(*c, out);
    ASSERT_GT(CandidateList.Count(), 0) << code;
    EXPECT_EQ(std::u16string(Line.lineText), TypistRow()) << code;
  }
  char16_t out[kEngineOutputUnits];
  EngineHandleKey(kKeyEscape, out);
  UnloadEngineModule();
  ActiveConverter = nullptr;
  converter.Destroy();
  DestroyCandidateBar();
  DestroyWindow(owner);
  DetachUiModule();
}

}  // namespace
