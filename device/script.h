// The scripted mode's language: one step a line, UTF-8. Blank lines and lines
// starting with # are skipped. Each step is one row of kScriptSteps
// (script_steps.cpp): its name, the shape of its argument, the parser of the
// argument and the runner.
//
//   tap LABEL              tap a soft key by its label (n, Shift, Enter, space, ...)
//   bar X Y                tap the candidate bar at (X, Y) of its client area, in pixels (the
//                          candidate row and its font grow with the display scale)
//   bar BUTTON             tap a bar button: mode, help, keyboard, punct, close
//   drag-bar DX DY         press on the bar's free composition row, nudge the stylus one pixel
//                          (which starts the drag), move it DX, DY further, lift
//   key COMBO              a hardware key through SendInput: a, 1, ;, enter, backspace, left,
//                          shift, capslock, ctrl+space, shift+2 ...
//   text CHARS             a run of hardware keys, one per character
//   wait                   pump messages until the panel is quiet
//   expect TEXT            the note box holds exactly TEXT (\n line break, \t tab, \\ backslash)
//   expect-bar WHERE       home (where a new bar starts: on the screen, clear of the panel),
//                          caret (placed below the note application's caret, or above its
//                          line where below would cover the panel), hidden, dragged (moved
//                          by the last drag-bar from where it was, as far as the panel lets
//                          it), clear (wholly on the screen, covering no part of the shown
//                          panel), kept (where the last expect-bar found it), off-caret (not
//                          where following the note application's caret would put it, the
//                          caret being there), or X Y (screen pixels)
//   expect-panel shown|hidden     and the note application's window fills the screen between
//                                 the strip (which shows) and the panel or the bottom
//   expect-focus           the note application is in front with the focus in its note box
//   expect-help TEXT       the help viewer opened with a page containing TEXT (it is closed then)
//   expect-picture keyboard|bar   the screen shows the input method's keyboard or bar bitmap
//   expect-registered yes|no      the input method's COM class is registered
//   expect-file PATH yes|no       a device file exists (PATH may hold blanks and %VARIABLES%)
//   screenshot PATH        the whole screen as PNG (PATH may hold %VARIABLES%)
//   options on|off NAME    switch 4ChOnly, 4ChStop, DisableDefaultIME, Curfollow, PartialSelect or
//                          Sentence in the options dialog, opened with the device's options button, and
//                          press OK
//   options cancel         open the options dialog and press Cancel
//   expect-options W H     the options dialog, opened and then cancelled, is W x H pixels to within
//                          a tenth, and a picture of the screen shows it there
//   panel                  tap the host's panel button (hides or shows the input panel)
//   restart                release the input method (unloading TekaCE.dll) and create it again
//   uninstall              release the input method and run the cabinet's uninstall flow
//   clear                  empty the note box
#pragma once

#include <windows.h>

#include <cstdint>

enum Modifier : uint8_t { kModCtrl = 1, kModShift = 2, kModAlt = 4 };

struct KeyCombo {
  uint8_t modifiers;  // Modifier bits
  uint8_t vk;
};

enum BarPlace { kBarAtPoint, kBarAtHome, kBarAtCaret, kBarHidden, kBarDragged, kBarClear, kBarKept, kBarOffCaret };
enum PictureKind { kPictureKeyboard, kPictureBar };

const int kStepTextUnits = 256;
const int kStepMessageUnits = 512;

struct StepRow;

struct ScriptStep {
  const StepRow* row = nullptr;  // the step's row; null for a blank or comment line
  int line = 0;
  int index = -1;    // soft key, bar button (-1: a point), option control id, BarPlace, PictureKind
  int x = 0, y = 0;  // points and offsets
  bool flag = false; // on/shown/yes
  KeyCombo combo = {0, 0};
  wchar_t text[kStepTextUnits] = {};  // expected text, characters to type, paths
};

// A step's argument as its parser sees it: the text after the name as
// written, and its first two blank-separated words.
struct StepArgument {
  const wchar_t* rest;
  wchar_t first[kStepTextUnits];
  wchar_t second[kStepTextUnits];
  bool moreWords;  // a third word follows
};

// What running a step found: it failed with a message, or held.
struct StepOutcome {
  bool ok = true;
  wchar_t message[kStepMessageUnits] = {};
  void Fail(const wchar_t* format, ...);
};

// Reads the argument into the step; returns null, or what is wrong with it.
using StepParser = const wchar_t* (*)(const StepArgument& argument, ScriptStep* step);
// Runs the step on the running device; a failure goes into the outcome.
using StepRunner = void (*)(const ScriptStep& step, StepOutcome* outcome);

struct StepRow {
  const wchar_t* name;
  const wchar_t* shape;  // the argument, as the error of a bad line shows it
  StepParser parse;
  StepRunner run;
};

extern const StepRow kScriptSteps[];
extern const int kScriptStepCount;

// Reads one line (without its line break). Returns false with a message in
// error when the line is not a step; blank and comment lines give a step
// without a row.
bool ParseScriptLine(const wchar_t* line, int lineNumber, ScriptStep* step, wchar_t* error, int errorUnits);

// The step's name, "" for a blank or comment line.
const wchar_t* StepName(const ScriptStep& step);

// A key combination such as "ctrl+space", "shift+2", "a", "capslock".
bool ParseKeyCombo(const wchar_t* text, KeyCombo* combo);

// The hardware key that types ch on the device's US keyboard (upper-case
// letters with Shift); false for characters the keyboard has no key for.
bool ComboForCharacter(wchar_t ch, KeyCombo* combo);

// The options dialog's check box for an option name, or 0.
int OptionControlId(const wchar_t* name);

// Argument helpers for the parsers: a decimal number of at most 100000 in
// size; text with the escapes \n, \t, \s (blank) and \\ resolved (false
// when bad or too long); one of two words, case-insensitive.
bool ParseInt(const wchar_t* word, int* value);
bool Unescape(const wchar_t* text, wchar_t* out, int units);
bool YesNo(const wchar_t* word, const wchar_t* yes, const wchar_t* no, bool* value);
