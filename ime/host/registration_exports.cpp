// The COM registration through the library's own exports: the same
// registry work as the registration tools, without their messages.
#include <windows.h>
#include <olectl.h>

#include "Reg/com_registration.h"

STDAPI DllRegisterServer() { return WriteComRegistration(); }

STDAPI DllUnregisterServer() { return RemoveComRegistration(); }
