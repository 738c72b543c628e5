// Test helpers for the device's files and texts, the same in both builds:
// natively each test gets a fresh device root folder; under Wine the files go
// to C:\windows of the run's own prefix.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

// UTF-8 literal to GBK bytes (code page 936).
std::string Gbk(const std::string& utf8);
// UTF-8 literal to UTF-16.
std::u16string U16(const std::string& utf8);
// UTF-16 to UTF-8, for readable failure messages.
std::string Utf8(const std::u16string& text);

// Writes bytes to a device path such as u"\\Windows\\Total_MB.txt".
bool WriteDeviceFile(const char16_t* path, const std::string& bytes);
// The bytes of a device file; false when it cannot be read.
bool ReadDeviceFile(const char16_t* path, std::string* bytes);
bool DeviceFileExists(const char16_t* path);
void RemoveDeviceFile(const char16_t* path);

// Gives every test a clean device: natively a new root folder, on Windows
// the engine's files in \Windows removed.
class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string root_;
};
