// What the candidate bar shows and hit-tests: the numbered candidates that
// fit the bar's width on the first row, the composition on the second.
#pragma once

#include <cstdint>

#include "ime/engine/code_table.h"
#include "platform/platform.h"

const int kLineTextUnits = 1026;
// The longest spelling (that of sentence input) and its NUL.
const int kCompositionUnits = kMaxSpellingLetters + 1;
// Room for the whole row, the LF and the whole composition.
const int kDisplayTextUnits = kLineTextUnits + kCompositionUnits;
const int kHitBoxes = 10;
const int kLabelUnits = 36;

struct CandidateLine {
  char16_t lineText[kLineTextUnits];
  char16_t compositionText[kCompositionUnits];
  char16_t displayText[kDisplayTextUnits];
  PixelRect hitBoxes[kHitBoxes];
  int32_t hitBoxCount;
  PlatformHandle barWindow;  // the candidate bar, null while there is none; not owned
};

extern CandidateLine Line;

void ResetCandidateLine();
// Appends a label when it fits the bar's text room (a row exactly as wide as
// the room fits) and one of the kHitBoxes boxes is free: an eleventh label is
// never shown, so every label on the row has a hit box and a selecting key.
// Without a bar nothing fits. LF alone finishes the line (false).
bool AppendCandidateLabel(const char16_t* label);
void FinishCandidateLine();
void SetCompositionText(const char* code);
// Labels the candidates of the list while they fit; sets shownCount; finishes the line.
void BuildCandidateLine();
// Formats the label of candidate index with text into out (kLabelUnits).
void FormatCandidateLabel(int index, const char16_t* text, char16_t* out);
// Hands the bar window to the model (null when the bar is destroyed).
void SetCandidateLineWindow(PlatformHandle bar);
