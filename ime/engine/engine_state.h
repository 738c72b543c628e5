// The engine's state between keys, apart from the objects built at load.
#pragma once

#include <cstdint>

#include "ime/engine/code_table.h"

// The engine's state between keys, in one record with one reset (as an
// input context is kept whole in librime's Context, with its Clear(), and
// in Wine's struct imc): the unload and the tests reset it through
// ResetEngineState, never field by field.
struct EngineState {
  // The composition: at most 15 letters, or with sentence input
  // kMaxSpellingLetters letters and apostrophes.
  char codeBuffer[kMaxSpellingLetters + 1];
  int32_t pageOffset;  // matching lines before the current page
  int32_t shownCount;  // candidates the line showed, 0 once the page holds the code's last ones
  LookupCursor cursor;  // where the last lookup left the code's lines; paging reads on from it
  // How many leading letters of the code each entry of the page stands for
  // (partial selection); 0 for the code's own candidates.
  int32_t pageCuts[kPageLimit + 1];
};

extern EngineState Engine;

// Empties the code, the page and its cuts and forgets the cursor; empties
// the page stack too.
void ResetEngineState();
