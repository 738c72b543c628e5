// Natively, device paths such as "\Windows\Total_MB.txt" live under a folder
// of the host that plays the device's root: the value of TEKA_DEVICE_ROOT,
// else "./device", or whatever SetDeviceRoot set last.
#pragma once

#include <string>

void SetDeviceRoot(const std::string& folder);
// The host path of a device path. Each folder and file name matches an
// existing entry regardless of case; names not found are kept as written.
std::string ResolveDevicePath(const char16_t* devicePath);
