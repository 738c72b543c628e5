// Module-wide values the user interface takes from the library entry, and the
// registration of its two window classes. The library entry (ime/host) sets
// ModuleInstance before it registers the classes, and the input method object
// sets HostCallback; the user interface only reads them.
#pragma once

#include <windows.h>

#include "platform/device/sip_api.h"

// The library's module handle, for the windows and the bitmaps; 0 before attach.
extern HINSTANCE ModuleInstance;
// The panel host's callback; null until RegisterCallback. Not owned: never
// added to or released.
extern IIMCallback* HostCallback;

extern const wchar_t kSipClassName[];  // L"DuloIm", the SIP window
extern const wchar_t kBarClassName[];  // L"DuloPanel", the candidate bar

// Registers "DuloIm" and "DuloPanel" with ModuleInstance. The windows are
// created with that same handle, and a class registered with handle 0 cannot
// be created with the library's own handle, so the handle is part of the
// registration. False when a class could not be registered.
bool RegisterPanelClasses();
// Unregisters both classes with ModuleInstance.
void UnregisterPanelClasses();
