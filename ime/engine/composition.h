// The composition and the engine's key handling: letters compose a code,
// each change looks the code up, paging keys move through the candidates and
// selection keys hand back the chosen text.
#pragma once

#include <cstdint>

#include "ime/engine/code_table.h"
#include "ime/engine/engine_state.h"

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
