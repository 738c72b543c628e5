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

// TekaTest with an input method object made from the loaded library, and
// released again before the library is freed.
class TekaObjectTest : public TekaTest {
 protected:
  void SetUp() override {
    TekaTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(BeforeCreate());
    im_ = lib_.CreateInputMethod();
    ASSERT_NE(im_, nullptr);
  }
  void TearDown() override {
    if (im_ != nullptr) im_->Release();
    im_ = nullptr;
    TekaTest::TearDown();
  }
  // Files the object should find when it is made, after the load.
  virtual void BeforeCreate() {}

  IInputMethod* im_ = nullptr;
};
