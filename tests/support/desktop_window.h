// What the desktop knows of a window that the device does not tell: the
// module it was made with. Test programs link the device's core library,
// which refuses GWL_HINSTANCE as the device does; the desktop's own
// user32.dll still answers it.
#pragma once

#include <windows.h>

inline HINSTANCE DesktopWindowModule(HWND window) {
  using GetLong = LONG(WINAPI*)(HWND, int);
  GetLong get = reinterpret_cast<GetLong>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetWindowLongW")));
  return get != nullptr ? reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(get(window, GWL_HINSTANCE))) : nullptr;
}
