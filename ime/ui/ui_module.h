// The user interface's load and unload steps, which the library entry
// (ime/host) runs, and the registration of its two window classes.
#pragma once

#include <windows.h>

#include "platform/device/sip_api.h"

// Stores the library's module handle in Panel.moduleInstance and registers
// "DuloIm" and "DuloPanel" with it. False when a class could not be
// registered.
bool AttachUiModule(HINSTANCE instance);
// Unregisters both classes, then puts the ui's state back to its values at
// load (ResetPanelState).
void DetachUiModule();
// The host's callback, as the input method object's RegisterCallback hands
// it over: the keys and text of the panel go to it from then on, nowhere
// while it is null. Not owned: never added to or released.
void SetHostCallback(IIMCallback* callback);

// Registers "DuloIm" and "DuloPanel" with Panel.moduleInstance. The windows
// are created with that same handle, and a class registered with handle 0
// cannot be created with the library's own handle, so the handle is part of
// the registration. False when a class could not be registered.
bool RegisterPanelClasses();
// Unregisters both classes with Panel.moduleInstance.
void UnregisterPanelClasses();
