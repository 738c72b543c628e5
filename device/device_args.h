// The device program's command line.
//
//   device.exe [--vga] [--install | --no-install] [--cab FILE.cab] [--trace] [--script FILE]
//   device.exe --uninstall
//
// --vga        a 480 x 640 device (display scale 2); the screen must be that big
// --install    install the cabinet before starting, even when installed
// --no-install never install (the default installs when the class is not registered)
// --cab FILE   the cabinet to install (default: Teka.cab beside device.exe)
// --trace      print every call the input method makes on the host
// --script     run a script of taps and keys, then exit with 0 when every expectation held
// --uninstall  remove what was installed (from the installer's record) and exit
#pragma once

#include <windows.h>

enum InstallChoice { kInstallIfMissing, kInstallAlways, kInstallNever };

struct DeviceArgs {
  int scale = 1;
  InstallChoice install = kInstallIfMissing;
  bool uninstall = false;
  bool trace = false;
  wchar_t cab[MAX_PATH] = {};     // empty: the default cabinet
  wchar_t script[MAX_PATH] = {};  // empty: interactive
};

// Reads argv[1..argc-1]. Returns false with a message in error for an unknown
// or incomplete argument.
bool ParseDeviceArgs(int argc, wchar_t** argv, DeviceArgs* args, wchar_t* error, int errorUnits);
