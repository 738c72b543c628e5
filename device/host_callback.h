// The panel host's IIMCallback: text and keys from the input method go to the
// focused note box as the key messages a device would give the application.
#pragma once

#include "platform/device/sip_api.h"

// The one callback object of the host; never freed (its reference counting
// is not used by the input method).
IIMCallback* HostCallbackObject();

// With tracing on, every call from the input method is printed.
void SetCallbackTrace(bool on);
