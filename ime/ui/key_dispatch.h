// The key dispatch: every key, from the soft keyboard, the hardware keyboard
// or a candidate tap, goes to the engine, becomes a mode switch or a
// quotation mark, or goes to the focused application through the host.
#pragma once

#include <cstdint>

#include "ime/ui/hotkey_table.h"
#include "ime/ui/key_stroke.h"

// The candidate bar's commands: 1000 + i for a tap on candidate i.
const uint32_t kFirstCandidateCommand = 1000;
const uint32_t kLastCandidateCommand = 1009;

void DispatchKey(KeyStroke stroke);
// A character typed with Shift held (an upper-case letter or a shifted mark):
// it goes to the application as text, through the Chinese punctuation (the
// double quotation mark opening and closing in turn) while that is on, in
// either mode, and the caret is followed. The engine is not asked: it has no
// use for these, and some equal its paging codes ('(' is Down's 40).
void DispatchShiftedKey(KeyStroke stroke);
// A mark typed while a pinyin is spelled goes after the word, as in every
// pinyin input method: the row's first candidate is committed first (and
// its follow-on words offered, as after any commit); a spelling without a
// candidate goes as typed. Nothing happens with nothing spelled.
void CommitSpellingBeforeMark();
// Whether a character the application gets as text is a mark that commits
// the spelling first: not a letter, a digit, the blank or the semicolon
// (the digits and the semicolon select, and pass on off the row).
bool CommitsSpellingFirst(char16_t ch);

// Dispatches the number key of a candidate command; false (nothing
// dispatched) for an identifier outside 1000 ... 1009.
bool CommandToKey(uint32_t command);
// The number key of a candidate command: "1" ... "9" for 1000 ... 1008, "0"
// for 1009, virtual key 0. False outside that range.
bool CommandToStroke(uint32_t command, KeyStroke* stroke);

// The Chinese mark sent for a typed character while Chinese punctuation is
// on, also for the shifted marks (? ! : ( ) < > $); other characters come
// back unchanged. The double quotation mark alternates and is not mapped here.
char16_t ChinesePunctuation(char16_t ch);
// The engine key code of a control key (ch below 32) other than Shift:
// its virtual key for Backspace, Escape, Enter and the arrows, else 0.
int32_t ControlKeyCode(uint16_t vk);
