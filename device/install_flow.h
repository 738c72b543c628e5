// The device's side of installation: what the device has in ROM (the help
// viewer), and its cabinet installer. Installing reads a cabinet file, takes
// from it what its installation data says (files and the folders they go
// to, and the setup library) and calls the setup library's hooks in the
// installer's order; it keeps a record of what it installed, from which
// removal undoes it.
#pragma once

#include <windows.h>

// Teka.cab beside device.exe, where the build puts the product's cabinet.
bool DefaultCabinet(wchar_t* out, int units);
// Puts the device's browser at \WINDOWS\IESAMPLE.EXE (from beside device.exe).
bool InstallDeviceBrowser();
// Puts the core library at \WINDOWS\coredll.dll (the stand-in, from beside
// device.exe), where the installed tools find it, as on the device.
bool InstallDeviceCoreLibrary();

// Installs the cabinet at path: checks the whole cabinet first (a damaged,
// cut or foreign cabinet installs nothing and why lands in why), keeps the
// setup library in \Windows\AppMgr and looks for its hooks without running
// it, calls Install_Init, creates the folders, copies each file to the place
// the installation data names, records what it installed
// (\Windows\AppMgr\<application>.installed) and calls Install_Exit with the
// counts of what failed; when that asks for it, removes the installation
// again. volume (such as \Storage Card; null or empty for the device's own
// memory) takes the Program Files folders. why may be null. Returns true
// when every file was installed and the installation stays.
bool InstallCabinet(const wchar_t* path, wchar_t* why, int whyUnits, const wchar_t* volume = nullptr);
// InstallCabinet, then waits until the TekaReg started by Install_Exit has
// registered the class and ended (its own message is dismissed and printed).
// Prints the outcome; false on any failure.
bool InstallProduct(const wchar_t* cabinet, const wchar_t* volume = nullptr);
// Removes every installed application from its record: Uninstall_Init
// (which starts TekaUnReg; the class must be gone within a while), then the
// files and the folders the installation created, then Uninstall_Exit, the
// kept setup library and the record. Prints the outcome; false on failure.
bool UninstallProduct();
// The class key of the input method exists under HKEY_CLASSES_ROOT\CLSID.
bool ProductRegistered();
// A device file exists (a path such as \Windows\TekaCE.dll).
bool DeviceFileExists(const wchar_t* path);
