// Every change of the input mode, side by side: English or Chinese typing,
// Chinese or plain punctuation, the input method's own caps lock and the mode
// button's face. The hotkeys, the key dispatch, the candidate bar and the SIP
// window call these and write none of those flags themselves.
//
// A switch that changes what the next keys mean first sends the letters
// being spelled to the application as typed (as Enter does) and empties the
// bar's row, so no code or candidate of the old mode survives into the new.
#pragma once

#include <cstdint>

// Sends the letters of the code being spelled, as typed, and empties the
// code, the candidates and the row; with nothing spelled only the row is
// emptied (follow-on words go). Nothing is sent without a host callback.
void SendSpelledLetters();

// Empties the code being spelled, the candidates and the row without sending
// anything: a new window starts with nothing of the old one on its bar.
void DropSpelling();

// A new SIP window types Chinese; the punctuation, caps and face choices of
// before stay.
void StartWindowInChinese();

// CapsLock: upper-case English typing with plain punctuation, or back to
// Chinese with Chinese marks. Capture mode stays.
void ProcessCapsLock();

// Shift pressed and released alone, or Ctrl+Space: Chinese to English or
// back, capture mode (and the bar) going along.
void ToggleModeWithKey();

// The bar's mode button: flips the button's face, takes the face's
// punctuation (Chinese marks with 中, plain with 英) and switches between
// Chinese and English typing. Capture mode stays, so captured keys go to the
// application as text.
void SwitchModeWithButton();

// The bar's punctuation button: Chinese marks or plain ones.
void TogglePunctuation();

// The keyboard shown or hidden: by the bar's keyboard button, or shown again
// by the host (the keyboard is painted).
void SetKeyboardShown(int32_t shown);

// The faces of the bar's buttons after a change of the state they show: the
// mode button's face (chineseFace) follows englishMode, so upper-case English
// typing shows 英 too; the punctuation face chinesePunct and the keyboard
// face keyboardShown. Every change above ends here; the bar is repainted.
void ShowStateOnBar();
