// The device's functions that the loader test binds an image's imports to
// (device_functions.cpp): files under root (the device's \ is root/), an
// empty registry, code page 936, the C library and COM's text service.
#pragma once

#include <string>

#include "tests/ce_loader/ce_loader.h"

ImportTable DeviceFunctions(const std::string& root);
