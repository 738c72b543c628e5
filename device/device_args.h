// The device program's command line.
//
//   device.exe [--vga] [--install | --no-install] [--cab FOLDER] [--trace] [--script FILE]
//   device.exe --uninstall [--cab FOLDER]
//
// --vga        a 480 x 640 device (display scale 2); the screen must be that big
// --install    play the cabinet installer before starting, even when installed
// --no-install never install (the default installs when the class is not registered)
// --cab FOLDER where the cabinet's files are (default: the folder cab beside device.exe)
// --trace      print every call the input method makes on the host
// --script     run a script of taps and keys, then exit with 0 when every expectation held
// --uninstall  play the cabinet's removal and exit
#pragma once

#include <windows.h>

enum InstallChoice { kInstallIfMissing, kInstallAlways, kInstallNever };

struct DeviceArgs {
  int scale = 1;
  InstallChoice install = kInstallIfMissing;
  bool uninstall = false;
  bool trace = false;
  wchar_t cab[MAX_PATH] = {};     // empty: the default folder
  wchar_t script[MAX_PATH] = {};  // empty: interactive
};

// Reads argv[1..argc-1]. Returns false with a message in error for an unknown
// or incomplete argument.
bool ParseDeviceArgs(int argc, wchar_t** argv, DeviceArgs* args, wchar_t* error, int errorUnits);
