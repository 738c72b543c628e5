// The composition and the engine's key handling. Every path that changes
// the code, the page or the list ends by finishing the candidate line, so
// the bar's model is whole whenever control is back in the message loop.
#include "ime/engine/composition.h"

#include <cstring>

#include "ime/engine/candidate_line.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/partial_select.h"
#include "ime/engine/phrase_store.h"
#include "ime/engine/pinyin_syllables.h"
#include "ime/engine/sentence.h"
#include "ime/settings/options.h"
#include "ime/settings/registry_key.h"

EngineState Engine = {{0}, 0, 0, {kNoLine, kNoLine, kNoLine, {0}}, {0}};

namespace {

// The spelling being taken a part at a time: its letters when the first part
// was taken, and the text of the parts taken since. When the rest is taken
// too, the whole text is learned for the spelling.
char learnCode[kPhraseMaxCode + 1] = {};
char16_t learnText[kCandidateUnits] = {};
size_t learnUnits = 0;

void ForgetLearning() {
  learnCode[0] = 0;
  learnUnits = 0;
}

}  // namespace

void ResetEngineState() {
  Engine.codeBuffer[0] = 0;
  Engine.pageOffset = 0;
  Engine.shownCount = 0;
  Engine.cursor = NoCursor();
  ClearCandidateCuts();
  PageStack.Clear();
  ForgetLearning();
  ClearSentenceMark();
  ForgetSentence();
}

namespace {

// The code length at which the options are read again.
const size_t kOptionsRereadLetters = 4;

void ClearCandidates() {
  CandidateList.Clear();
  ClearCandidateCuts();
  ClearSentenceMark();
  ResetCandidateLine();
}

// Adds a taken text to the spelling's; false when it no longer fits a candidate.
bool AddLearnedPart(const char16_t* text) {
  size_t n = 0;
  while (text[n] != 0) ++n;
  if (learnUnits + n >= size_t(kCandidateUnits)) return false;
  memcpy(learnText + learnUnits, text, n * sizeof(char16_t));
  learnUnits += n;
  learnText[learnUnits] = 0;
  return true;
}

// The last part of a spelling of which parts were taken: the whole text
// becomes the spelling's learned phrase.
void LearnWhole(const char16_t* last) {
  if (learnCode[0] != 0 && learnUnits > 0 && AddLearnedPart(last)) {
    char gbk[kPhraseMaxText + 2];
    int n = WideToOemBytes(learnText, -1, gbk, int(sizeof gbk));
    if (n > 1 && gbk[n - 1] == 0) {
      PhraseStore.Learn(learnCode, gbk);
      ForgetSentence();
    }
  }
  ForgetLearning();
}

// A part of the spelling was taken: the first one starts the spelling's text.
void LearnPart(const char16_t* text) {
  if (Options.sentence == 0) return;
  if (learnCode[0] == 0) {
    size_t n = strlen(Engine.codeBuffer);
    if (n > size_t(kPhraseMaxCode)) return;
    memcpy(learnCode, Engine.codeBuffer, n + 1);
    learnUnits = 0;
    learnText[0] = 0;
  }
  if (!AddLearnedPart(text)) ForgetLearning();
}

// Whether the last lookup found the code's block, and a line of the code in it.
bool codeHeld = false;
bool codeSought = false;

// The code's own page under the sentence: as the lookup without it fills it.
// With partial selection a one-letter syllable ahead of letters whose block
// is missing still has its words (ohao: 哦 leaves hao). The apostrophes of a
// spelling ask for a character per run of letters.
int32_t FillOwnPage(CCandidateList* list, int32_t skip, int32_t max) {
  if (Options.partialSelect != 0) return FillWholeList(Engine.cursor, Engine.codeBuffer, list, skip, max);
  if (!codeHeld || !codeSought) return 0;
  char letters[kMaxSpellingLetters + 1];
  int32_t groups = 1;
  SpellingLetters(Engine.codeBuffer, sizeof(Engine.codeBuffer), letters, &groups);
  return CodeTable.FillLines(Engine.cursor, list, &skip, max, false, groups > 1 ? groups : 0);
}

// The frequency store keys its records by at most 15 letters and cuts
// longer codes: a longer spelling of sentence input has no record, so it
// never shares one with its first 15 letters.
bool Recordable() { return strlen(Engine.codeBuffer) <= size_t(kMaxCodeLetters); }

// On the first page, while frequency adjustment is on, the remembered
// candidate of the code changes places with the first one. The record is
// of the code's own candidates, so a word of its leading syllables is never
// moved.
void PreferenceStep() {
  if (Engine.pageOffset != 0 || Options.fourChStop == 0 || !Recordable()) return;
  int32_t n = FreqStore.Lookup(Engine.codeBuffer);
  if (SentenceHeadsPage()) {
    // The code's own candidates begin at index 1, after the sentence.
    if (n >= 2 && CandidateCut(1) == 0 && CandidateCut(n) == 0 && n < CandidateList.Count()) {
      CandidateList.SwapWithFirst(1);
      CandidateList.SwapWithFirst(n);
      CandidateList.SwapWithFirst(1);
    }
    return;
  }
  if (n != -1 && CandidateCut(0) == 0 && CandidateCut(n) == 0) CandidateList.SwapWithFirst(n);
}

// Looks the code up afresh; returns the fill result (0 when a step failed).
// With sentence input the table is asked for the spelling's letters, without
// its apostrophes.
int32_t LookupCode() {
  Engine.pageOffset = 0;
  ClearCandidates();
  int32_t fill = 0;
  int32_t start = -1, end = -1;
  Engine.cursor = NoCursor();
  if (Options.sentence != 0) {
    char letters[kMaxSpellingLetters + 1];
    int32_t groups = 1;
    SpellingLetters(Engine.codeBuffer, sizeof(Engine.codeBuffer), letters, &groups);
    codeHeld = letters[0] != 0 && IndexFiles.FindPrefixRange(letters, &start, &end) &&
               CodeTable.HoldRange(start, end, &Engine.cursor);
    if (!codeHeld) Engine.cursor = NoCursor();
    codeSought = codeHeld && CodeTable.SeekCode(&Engine.cursor, letters);
    if (Engine.codeBuffer[0] != 0) {
      fill = FillSentencePage(&CandidateList, Engine.codeBuffer, 0, kPageLimit, FillOwnPage);
      PreferenceStep();
    }
  } else if (IndexFiles.FindPrefixRange(Engine.codeBuffer, &start, &end) && CodeTable.HoldRange(start, end, &Engine.cursor)) {
    bool sought = CodeTable.SeekCode(&Engine.cursor, Engine.codeBuffer);
    if (Options.partialSelect != 0) {
      // A code without lines of its own may still have words of its
      // leading syllables in the block.
      fill = FillWholeList(Engine.cursor, Engine.codeBuffer, &CandidateList, 0, kPageLimit);
      PreferenceStep();
    } else if (sought) {
      fill = CodeTable.FillCandidates(Engine.cursor, &CandidateList, 0, kPageLimit);
      PreferenceStep();
    }
  }
  SetCompositionText(Engine.codeBuffer);
  return fill;
}

// Reads the page at Engine.pageOffset from the cursor of the last lookup.
int32_t Refill() {
  ClearCandidates();
  if (Options.sentence != 0) {
    int32_t fill = FillSentencePage(&CandidateList, Engine.codeBuffer, Engine.pageOffset, kPageLimit, FillOwnPage);
    PreferenceStep();
    return fill;
  }
  int32_t fill = Options.partialSelect != 0 ? FillWholeList(Engine.cursor, Engine.codeBuffer, &CandidateList, Engine.pageOffset, kPageLimit)
                                          : CodeTable.FillCandidates(Engine.cursor, &CandidateList, Engine.pageOffset, kPageLimit);
  PreferenceStep();
  return fill;
}

// How many characters the spelling may hold: 15 letters, or with sentence
// input 63 letters and apostrophes.
size_t SpellingLimit() { return size_t(Options.sentence != 0 ? kMaxSpellingLetters : kMaxCodeLetters); }

// A key that cannot go into the spelling: consumed, nothing changes. With
// sentence input the device sounds its default beep, so that a letter past
// the limit is never lost without a sign; without it the 16th letter is
// swallowed silently, as it always was.
int32_t RefuseKey() {
  if (Options.sentence != 0) SignalRefusedKey();
  return 1;
}

int32_t Tail(int32_t fill) {
  BuildCandidateLine();
  if (strlen(Engine.codeBuffer) == kOptionsRereadLetters) ReadEngineOptions();
  // The page held the code's last candidates: "=" stays where it is.
  if (fill <= Engine.shownCount) Engine.shownCount = 0;
  return 1;
}

void EmptyCode() {
  Engine.codeBuffer[0] = 0;
  SetCompositionText(Engine.codeBuffer);
}

// Enter, and with sentence input the blank on a spelling without
// candidates: the spelling goes out as typed, each character widened to one
// UTF-16 unit, and the code is emptied.
int32_t SendAsTyped(char16_t* out) {
  size_t length = strlen(Engine.codeBuffer);
  for (size_t i = 0; i <= length; ++i) out[i] = char16_t(static_cast<unsigned char>(Engine.codeBuffer[i]));
  ClearCandidates();
  FinishCandidateLine();
  Engine.codeBuffer[0] = 0;
  return Tail(LookupCode());
}

// Selection keys: the candidate index they select, or -1 for another key.
int SelectionIndex(int32_t key) {
  if (key == ' ') return 0;
  if (key == ';') return 1;
  if (key == '0') return 9;
  if (key >= '1' && key <= '9') return key - '1';
  return -1;
}

int32_t Select(int32_t key, int index, char16_t* out) {
  bool composing = Engine.codeBuffer[0] != 0;
  // A digit or ";" picks only a candidate the row shows: one for a candidate
  // of the page that did not fit is passed on as one beyond the page is.
  const bool offTheRow = key != ' ' && index >= Line.hitBoxCount;
  if (index >= CandidateList.Count() || offTheRow) {
    if (!composing || key != ' ') return 0;
    // With sentence input no letter is thrown away: a blank while the code
    // has no candidate there sends it as typed, as Enter does.
    if (Options.sentence != 0) {
      ForgetLearning();
      return SendAsTyped(out);
    }
    // A blank while the code has no candidate there discards the code.
    EmptyCode();
    ClearCandidates();
    FinishCandidateLine();
    return 1;
  }
  if (!composing && key == ' ') {
    CandidateList.GetText(0, out);
    ClearCandidates();
    FinishCandidateLine();
    return 1;
  }
  CandidateList.GetText(index, out);
  if (composing && index == 0 && SentenceHeadsPage()) {
    // The sentence is committed whole; it ends a spelling taken in parts.
    LearnWhole(out);
    EmptyCode();
    ClearCandidates();
    FinishCandidateLine();
    return 1;
  }
  int32_t cut = composing ? CandidateCut(index) : 0;
  if (cut > 0) {
    // A word of the code's leading syllables: it is committed, and the
    // letters after them stay spelled and are looked up at once. Nothing is
    // recorded, as the word is not one of the code's own.
    size_t length = strlen(Engine.codeBuffer);
    size_t rest = size_t(cut);
    // The apostrophe after the part goes with it.
    while (rest < length && Engine.codeBuffer[rest] == '\'') ++rest;
    LearnPart(out);
    if (Options.sentence != 0) ShiftSentence(int(rest));
    if (rest < length) {
      memmove(Engine.codeBuffer, Engine.codeBuffer + rest, length - rest + 1);
    } else {
      Engine.codeBuffer[0] = 0;
    }
    PageStack.Clear();
    return Tail(LookupCode());
  }
  // Recorded whatever 4ChStop says, so the preference is there once it is on;
  // only on the first page, the one the preference applies to.
  if (index >= 1 && index <= 9 && composing && Engine.pageOffset == 0 && Recordable()) {
    FreqStore.Toggle(Engine.codeBuffer, index);
  }
  if (composing) LearnWhole(out);
  EmptyCode();
  ClearCandidates();
  FinishCandidateLine();
  return 1;
}

int32_t Page(int32_t key) {
  // While a code is spelled a paging key is the engine's, even when the
  // code has no candidate: it never reaches the application then.
  if (CandidateList.Count() == 0) return Engine.codeBuffer[0] != 0 ? 1 : 0;
  if (Engine.codeBuffer[0] == 0) {
    // Association texts are not pages of a code: the cursor still belongs to
    // the last code, whose candidates a refill would show under an empty
    // composition. The key dismisses them and goes on to the application,
    // as Escape and Enter do.
    ClearCandidates();
    FinishCandidateLine();
    return 0;
  }
  if (key == '=') {
    Engine.pageOffset += Engine.shownCount;
    PageStack.Push(Engine.shownCount);
  } else {
    int32_t step = 0;
    while (!PageStack.IsEmpty()) {
      step = PageStack.Pop();
      if (step != 0) break;
    }
    Engine.pageOffset = Engine.pageOffset >= step ? Engine.pageOffset - step : 0;
  }
  return Tail(Refill());
}

}  // namespace

void ReadEngineOptions() { ReadPanelOptions(); }

int32_t EngineHandleKey(int32_t key, char16_t* out) {
  out[0] = 0;
  int index = SelectionIndex(key);
  if (index >= 0) return Select(key, index, out);

  if (key == kKeyLeft || key == kKeyUp) key = '-';
  if (key == kKeyRight || key == kKeyDown) key = '=';
  if (key == '-' || key == '=') return Page(key);

  // The apostrophe separates syllables only within a spelling of sentence
  // input; otherwise the caller gives it its usual meaning.
  size_t length = strlen(Engine.codeBuffer);
  if (key == kKeyApostrophe && (Options.sentence == 0 || length == 0)) return 0;

  PageStack.Clear();
  // A key that changes the letters ends a spelling being taken in parts.
  if ((key >= 'a' && key <= 'z') || key == kKeyApostrophe || key == kKeyBackspace || key == kKeyEscape ||
      key == kKeyEnter) {
    ForgetLearning();
  }
  if (key == kKeyApostrophe) {
    // Only between letters: a second one in a row changes nothing.
    if (length >= SpellingLimit() || Engine.codeBuffer[length - 1] == '\'') return RefuseKey();
    Engine.codeBuffer[length] = '\'';
    Engine.codeBuffer[length + 1] = 0;
    return Tail(LookupCode());
  }
  if (key >= 'a' && key <= 'z') {
    // A letter past the limit changes nothing.
    if (length >= SpellingLimit()) return RefuseKey();
    Engine.codeBuffer[length] = char(key);
    Engine.codeBuffer[length + 1] = 0;
    return Tail(LookupCode());
  }
  if (key == kKeyBackspace) {
    if (length == 0) return 0;
    Engine.codeBuffer[length - 1] = 0;
    return Tail(LookupCode());
  }
  if (key == kKeyEscape || key == kKeyEnter) {
    if (length == 0) {
      // Dismisses association texts; the key still reaches the application.
      ClearCandidates();
      FinishCandidateLine();
      return 0;
    }
    if (key == kKeyEnter) return SendAsTyped(out);
    Engine.codeBuffer[0] = 0;
    return Tail(LookupCode());
  }
  // Shift, capital letters, other punctuation and control codes.
  return 0;
}
