// Keeps windows marked WS_EX_NOACTIVATE (the input method's candidate bar)
// from taking the activation, as on the device; Wine activates them when
// they are clicked and when they are shown. With this the note box keeps the
// focus.
#pragma once

#include <windows.h>

// Hooks the calling thread's activation and focus changes. Returns false
// when the hook cannot be set.
bool InstallFocusGuard();
void RemoveFocusGuard();

// True when the window that has just been activated instead of the device
// window is a no-activate window of this thread (should the hook ever be
// passed by), so the device window should take the activation back.
bool TakesActivationBack(HWND activated);

// Wine does not keep a new topmost window above the device window on the X
// display (its stacking there disagrees with its own z-order until the window
// is shown again once the queue has gone idle), so every topmost window of
// this thread is shown once more shortly after it is first seen, which puts
// it on top there too. Called after every handled message.
void RestackNewTopmostWindows();
