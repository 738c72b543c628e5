// The device's side of installation: what the device has in ROM (the help
// viewer), and the cabinet installer's work for the product: copying the
// cabinet's files, calling the setup library's hooks in the installer's
// order, and removing the files again.
#pragma once

#include <windows.h>

// The folder "cab" beside device.exe, where the build puts the cabinet's files.
bool DefaultCabFolder(wchar_t* out, int units);
// Puts the device's browser at \WINDOWS\IESAMPLE.EXE (from beside device.exe).
bool InstallDeviceBrowser();
// Copies TekaCE.dll, the dictionary and the help page into \Windows and the
// two tools into \Program Files\Teka, then calls Install_Init and
// Install_Exit of the cabinet's DuloSetup.dll and waits until the started
// TekaReg has registered the class (its message is dismissed and printed).
// Returns false, with the reason printed, on any failure.
bool InstallProduct(const wchar_t* cab);
// Calls Uninstall_Init (which starts TekaUnReg), waits until the class is
// unregistered, calls Uninstall_Exit and removes the installed files.
bool UninstallProduct(const wchar_t* cab);
// The class key of the input method exists under HKEY_CLASSES_ROOT\CLSID.
bool ProductRegistered();
// A device file exists (a path such as \Windows\TekaCE.dll).
bool DeviceFileExists(const wchar_t* path);
