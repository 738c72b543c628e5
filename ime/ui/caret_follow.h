// Caret following: after a key the candidate bar moves just below and right
// of the text caret of the application being typed into. The caret is read by
// a probe put on the foreground window for one sent message, so it runs on
// the application's own thread. The device allows that only for a window of
// the input method's own process; others keep the bar where it is.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ime/ui/panel_state.h"

// The caret found by the last probe is Panel.caret (CaretInfoState of
// panel_state.h); the window's own procedure, while the probe is on it, is
// Panel.savedWndProc.

const UINT CaretProbeMessage = 0x3568;

// Moves the bar below the foreground application's caret, or above the
// caret's line where below it would cover the input panel (FinalBarPlace);
// it stays where it is without a foreground window of the bar's own
// process, a bar or a caret.
void FollowCaret();
LRESULT CALLBACK CaretProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
