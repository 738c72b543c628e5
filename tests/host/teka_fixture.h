// Every test starts with a clean device: the engine's files in \Windows and
// the settings and layout keys removed (the cases of one program share the
// prefix), then TekaCE.dll loaded afresh, so its attach runs on that state.
// TearDown frees the library again, which runs its detach.
#pragma once

#include <gtest/gtest.h>

#include "ime/settings/default_ime.h"
#include "ime/settings/options.h"
#include "tests/host/teka_library.h"
#include "tests/support/device_files.h"
#include "tests/support/registry_helpers.h"

class TekaTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(DeleteRegistryTree(kSettingsKey));
    ASSERT_TRUE(DeleteRegistryTree(kLayoutKey));
    ASSERT_NO_FATAL_FAILURE(BeforeLoad());
    ASSERT_TRUE(lib_.Load()) << "TekaCE.dll beside the test program, with all its exports";
  }
  void TearDown() override {
    PumpMessages();
    lib_.Free();
    DeleteRegistryTree(kSettingsKey);
    DeleteRegistryTree(kLayoutKey);
    DeviceTest::TearDown();
  }
  // Registry and files the library should find at its attach.
  virtual void BeforeLoad() {}

  TekaLibrary lib_;
};
