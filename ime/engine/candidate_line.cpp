// The candidate line: labels the page's candidates while they fit the bar's
// text room, keeps a hit box per label, and asks the bar to repaint.
#include "ime/engine/candidate_line.h"

#include "ime/engine/engine_state.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/module_values.h"

CandidateLine Line = {};

namespace {

int Length(const char16_t* s, int limit) {
  int n = 0;
  while (n < limit && s[n] != 0) ++n;
  return n;
}

// Appends as much of text as leaves room for the NUL in a buffer of
// capacity units; returns the new length.
int AppendBounded(char16_t* buffer, int length, int capacity, const char16_t* text) {
  for (int i = 0; text[i] != 0 && length < capacity - 1; ++i) buffer[length++] = text[i];
  buffer[length] = 0;
  return length;
}

// The band above the bar's button row, across the whole panel width.
PixelRect CandidateRowArea() { return PixelRect{0, 0, PanelWidth, BarButtonRects[kBarMode].top}; }

// The button row left of the first button.
PixelRect CompositionArea() {
  const PixelRect& first = BarButtonRects[kBarMode];
  return PixelRect{0, first.top, first.left, first.bottom};
}

}  // namespace

void SetCandidateLineWindow(PlatformHandle bar) { Line.barWindow = bar; }

void ResetCandidateLine() {
  Line.lineText[0] = 0;
  Line.hitBoxCount = 0;
}

void FormatCandidateLabel(int index, const char16_t* text, char16_t* out) {
  // 1. 2; 3. ... 10. for indexes 0 to 9; the eleventh (index 10) is 0.
  int number = index == 10 ? 0 : index + 1;
  char16_t mark = index == 1 ? u';' : u'.';
  char16_t digits[12];
  int count = 0;
  if (number < 0) number = 0;
  do {
    digits[count++] = char16_t(u'0' + number % 10);
    number /= 10;
  } while (number > 0 && count < 10);
  int n = 0;
  while (count > 0 && n < kLabelUnits - 1) out[n++] = digits[--count];
  if (n < kLabelUnits - 1) out[n++] = mark;
  out[n] = 0;
  AppendBounded(out, n, kLabelUnits, text);
}

bool AppendCandidateLabel(const char16_t* label) {
  if (label[0] == u'\n' && label[1] == 0) {
    FinishCandidateLine();
    return false;
  }
  // Every label on the row has a hit box, and so a tap and a key that select
  // it: with all boxes taken (ten labels) no further label is shown, even
  // when it would fit.
  if (Line.hitBoxCount >= kHitBoxes) return false;
  int before = Length(Line.lineText, kLineTextUnits);
  int labelLength = Length(label, kLabelUnits);
  // A label that does not fit the buffer whole is not added in part.
  if (before + labelLength > kLineTextUnits - 1) return false;
  int after = AppendBounded(Line.lineText, before, kLineTextUnits, label);

  int32_t w = 0, h = 0;
  PixelRect room;
  // Without a bar nothing can be measured, so nothing fits.
  bool fits = MeasureBarText(Line.barWindow, Line.lineText, after, &w, &h) &&
              GetBarTextRoom(Line.barWindow, &room) && w <= room.right - room.left;
  if (!fits) {
    Line.lineText[before] = 0;
    return false;
  }
  int n = Line.hitBoxCount;
  PixelRect& box = Line.hitBoxes[n];
  box.left = n == 0 ? 2 : Line.hitBoxes[n - 1].right;
  box.top = 1;
  box.right = w + 2;
  box.bottom = h + 1;
  Line.hitBoxCount = n + 1;
  return true;
}

void FinishCandidateLine() {
  int n = AppendBounded(Line.displayText, 0, kDisplayTextUnits, Line.lineText);
  n = AppendBounded(Line.displayText, n, kDisplayTextUnits, u"\n");
  AppendBounded(Line.displayText, n, kDisplayTextUnits, Line.compositionText);
  if (Line.barWindow != nullptr) RepaintBarArea(Line.barWindow, CandidateRowArea());
}

void SetCompositionText(const char* code) {
  int n = 0;
  while (code != nullptr && code[n] != 0 && n < kCompositionUnits - 1) {
    Line.compositionText[n] = char16_t(static_cast<unsigned char>(code[n]));
    ++n;
  }
  Line.compositionText[n] = 0;
  if (Line.barWindow != nullptr) RepaintBarArea(Line.barWindow, CompositionArea());
}

void BuildCandidateLine() {
  Engine.shownCount = 0;
  char16_t text[kCandidateUnits];
  char16_t label[kLabelUnits];
  for (int i = 0; i < CandidateList.Count(); ++i) {
    if (!CandidateList.GetText(i, text)) break;
    FormatCandidateLabel(i, text, label);
    if (!AppendCandidateLabel(label)) break;
    ++Engine.shownCount;
  }
  FinishCandidateLine();
}
