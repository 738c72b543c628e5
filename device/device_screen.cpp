/*
 * Holds the one screen record that the device's parts share.
 */
#include "device/device_screen.h"

DeviceScreen Device;
