/*
 * Walks the arguments once, left to right, filling DeviceArgs from its defaults, and stops at the
 * first one it cannot use.
 */
#include "device/device_args.h"

#include <cwchar>

namespace {

bool CopyPath(const wchar_t* from, wchar_t* to) {
  // MAX_PATH includes the terminator: 259 characters fit, 260 are refused rather than cut.
  if (lstrlenW(from) >= MAX_PATH) return false;
  lstrcpynW(to, from, MAX_PATH);
  return true;
}

}  // namespace

bool ParseDeviceArgs(int argc, wchar_t** argv, DeviceArgs* args, wchar_t* error, int errorUnits) {
  *args = DeviceArgs();
  error[0] = 0;
  for (int i = 1; i < argc; ++i) {
    const wchar_t* a = argv[i];
    // A --cab or --script at the very end has no value and falls through to the error below.
    bool hasValue = i + 1 < argc;
    if (lstrcmpW(a, L"--vga") == 0) {
      args->scale = 2;
    } else if (lstrcmpW(a, L"--install") == 0) {
      args->install = kInstallAlways;
    } else if (lstrcmpW(a, L"--no-install") == 0) {
      args->install = kInstallNever;
    } else if (lstrcmpW(a, L"--uninstall") == 0) {
      args->uninstall = true;
    } else if (lstrcmpW(a, L"--trace") == 0) {
      args->trace = true;
    } else if (lstrcmpW(a, L"--cab") == 0 && hasValue) {
      if (!CopyPath(argv[++i], args->cab)) return _snwprintf(error, errorUnits, L"--cab: path too long"), false;
    } else if (lstrcmpW(a, L"--script") == 0 && hasValue) {
      if (!CopyPath(argv[++i], args->script)) return _snwprintf(error, errorUnits, L"--script: path too long"), false;
    } else {
      _snwprintf(error, errorUnits, L"unknown or incomplete argument: %ls", a);
      // _snwprintf leaves out the terminator when the text fills the buffer.
      error[errorUnits - 1] = 0;
      return false;
    }
  }
  return true;
}
