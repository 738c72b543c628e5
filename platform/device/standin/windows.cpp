// The stand-in coredll.dll's window values where the device differs from the
// desktop: GetWindowLongW and SetWindowLongW know only the indexes the
// device lists (the window procedure, the identifier, the styles, the user
// value and the window's extra bytes, a dialog's among them); any other,
// GWL_HINSTANCE and GWL_HWNDPARENT among them, fails with
// ERROR_INVALID_INDEX. And a window's procedure can be replaced only by its
// own process: for a window of another process SetWindowLongW fails with
// ERROR_ACCESS_DENIED and leaves the window alone.
#include <windows.h>

namespace {

bool DeviceListsIndex(int index) {
  switch (index) {
    case GWL_WNDPROC:
    case GWL_ID:
    case GWL_STYLE:
    case GWL_EXSTYLE:
    case GWL_USERDATA:
      return true;
    default:
      return index >= 0;  // the window's extra bytes
  }
}

bool OfThisProcess(HWND window) {
  DWORD process = 0;
  return GetWindowThreadProcessId(window, &process) != 0 && process == GetCurrentProcessId();
}

}  // namespace

extern "C" {

LONG WINAPI StandInGetWindowLongW(HWND window, int index) {
  if (!DeviceListsIndex(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  return GetWindowLongW(window, index);
}

LONG WINAPI StandInSetWindowLongW(HWND window, int index, LONG value) {
  if (!DeviceListsIndex(index)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  if (index == GWL_WNDPROC && IsWindow(window) && !OfThisProcess(window)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return SetWindowLongW(window, index, value);
}

}  // extern "C"
