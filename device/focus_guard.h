// What WS_EX_NOACTIVATE and WS_EX_TOPMOST mean on the device, made good for
// the input method's candidate bar where Wine differs:
// - Wine activates a no-activate window when it is shown and when it is
//   clicked, taking the focus from the note box. Activation on showing is
//   refused by a hook; a click is answered with MA_NOACTIVATE (refusing the
//   activation there instead would make Wine drop the click).
// - Wine's stacking on the X display can leave a new topmost window under the
//   device window until the window is shown once more after the queue went
//   idle; that is done once for every new topmost window, and again for all
//   of them whenever the device window is activated anew (after a dialog or
//   another program's window closed), which raises it over them.
#pragma once

#include <windows.h>

// Hooks the calling thread's activations. Returns false when the hook cannot
// be set.
bool InstallFocusGuard();
void RemoveFocusGuard();

// Looks for top-level windows of this thread not seen before and treats them
// as above. Called after every handled message.
void GuardNewWindows();

// Puts the topmost windows of this thread back on top once the queue is
// idle. Called when the device window is activated.
void RestackTopmostWindows();

// True while a new topmost window is still to be shown again; the screen is
// not final before.
bool ReshowPending();

// True when the window that has just been activated instead of the device
// window is a no-activate window of this thread (should one get through),
// so the device window should take the activation back.
bool TakesActivationBack(HWND activated);
