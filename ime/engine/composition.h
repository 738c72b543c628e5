// The composition and the engine's key handling: letters compose a code,
// each change looks the code up, paging keys move through the candidates and
// selection keys hand back the chosen text.
#pragma once

#include <cstdint>

#include "ime/engine/code_table.h"

// Engine key codes that are virtual keys rather than characters.
enum : int32_t {
  kKeyBackspace = 8,
  kKeyEnter = 13,
  kKeyShift = 16,
  kKeyEscape = 27,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  // The apostrophe typed between syllables while sentence input is on. It
  // is no character code, so it never takes the paging meaning of 39.
  kKeyApostrophe = 0x10027,
};

// Page sizes already passed, as digit characters, so "-" can go back.
class CPageStack {
 public:
  CPageStack();
  ~CPageStack();
  void Push(int32_t n);  // ignored for n >= 10
  int32_t Pop();         // 0 when empty
  bool IsEmpty() const { return length == 0; }
  void Clear();
  void Free();

  int32_t capacity;
  int32_t length;
  char* buffer;  // owned
};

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

// Room for the longest spelling sent as typed, and its NUL.
const int kEngineOutputUnits = kMaxSpellingLetters + 3;

// Handles one key code; out (kEngineOutputUnits units) receives the text to
// commit.
// Returns non-zero when the key was consumed. Paging keys while follow-on
// words are shown (empty code) dismiss them and are not consumed.
int32_t EngineHandleKey(int32_t key, char16_t* out);
// Re-reads "4ChOnly", "4ChStop", "Curfollow", "PartialSelect" and "Sentence"
// with their defaults (0, 0, 1, 1, 1).
void ReadEngineOptions();
