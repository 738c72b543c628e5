// The platform's registry calls as the engine uses them. The same cases run
// on the in-memory registry and on Wine's, so the two agree.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "tests/support/registry_helpers.h"

namespace {

// Each test takes one part of the contract: creation on open, case, buffer sizes, dead handles, or
// nested keys and their deletion. Tests work under one scratch key and keep its handle in the
// fixture, which closes the handle before deleting the tree.
const char16_t kKey[] = u"SOFTWARE\\TekaTest";

class RegistrySeamTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(DeleteRegistryTree(kKey)); }
  void TearDown() override {
    // A test that closes this handle itself must set it to null, or it would be closed twice.
    if (key_ != nullptr) RegistryCloseKey(key_);
    DeleteRegistryTree(kKey);
  }
  PlatformHandle key_ = nullptr;
};

TEST_F(RegistrySeamTest, OpenCreatesTheKeyAndWritesAreTypedBytes) {
  EXPECT_FALSE(RegistryKeyExists(kKey));
  key_ = RegistryOpenKey(nullptr, kKey);
  ASSERT_NE(key_, nullptr);
  EXPECT_TRUE(RegistryKeyExists(kKey));
  // The zero in the middle would expose an implementation that treats the data as text and stops
  // there.
  const unsigned char bytes[3] = {1, 0, 0xFF};
  ASSERT_TRUE(RegistrySetValue(key_, u"Raw", kRegBinary, bytes, 3));
  uint32_t type = 0;
  std::string stored;
  ASSERT_TRUE(ReadRegistryValue(kKey, u"Raw", &type, &stored));
  EXPECT_EQ(type, kRegBinary);
  EXPECT_EQ(stored, std::string("\x01\x00\xFF", 3));
}

TEST_F(RegistrySeamTest, KeysAndNamesIgnoreCase) {
  ASSERT_TRUE(PresetRegistryValue(kKey, u"Curfollow", kRegDword, std::string("\x07\0\0\0", 4)));
  key_ = RegistryOpenKey(nullptr, u"software\\TEKATEST");
  ASSERT_NE(key_, nullptr);
  uint32_t size = 0;
  // Type and data may both be null when just the size is wanted.
  EXPECT_TRUE(RegistryQueryValue(key_, u"CURFOLLOW", nullptr, nullptr, &size));
  EXPECT_EQ(size, 4u);
}

TEST_F(RegistrySeamTest, SizeQueryExactAndTooSmallBuffers) {
  ASSERT_TRUE(PresetRegistryValue(kKey, u"Text", kRegSz, Utf16Bytes(u"abc") + std::string(2, '\0')));
  key_ = RegistryOpenKey(nullptr, kKey);
  ASSERT_NE(key_, nullptr);

  uint32_t type = 0, size = 0;
  ASSERT_TRUE(RegistryQueryValue(key_, u"Text", &type, nullptr, &size));
  EXPECT_EQ(type, kRegSz);
  // Three characters and the terminator, two bytes each.
  EXPECT_EQ(size, 8u);

  char buffer[16];
  memset(buffer, 'x', sizeof buffer);
  // One byte short of the data. The size goes in as the buffer's capacity and comes out as the
  // data's length, even on failure, so it must be set again before the next call.
  size = 7;
  EXPECT_FALSE(RegistryQueryValue(key_, u"Text", nullptr, buffer, &size));
  EXPECT_EQ(size, 8u);  // the size needed

  size = sizeof buffer;
  ASSERT_TRUE(RegistryQueryValue(key_, u"Text", nullptr, buffer, &size));
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(std::string(buffer, 8), Utf16Bytes(u"abc") + std::string(2, '\0'));
  EXPECT_EQ(buffer[8], 'x');  // nothing written past the data
}

TEST_F(RegistrySeamTest, AbsentValueAndClosedHandleFail) {
  key_ = RegistryOpenKey(nullptr, kKey);
  ASSERT_NE(key_, nullptr);
  uint32_t size = 0;
  EXPECT_FALSE(RegistryQueryValue(key_, u"Missing", nullptr, nullptr, &size));

  PlatformHandle stale = RegistryOpenKey(nullptr, u"SOFTWARE\\TekaTest\\Sub");
  ASSERT_NE(stale, nullptr);
  RegistryCloseKey(stale);
  // A closed key is no root for another.
  EXPECT_EQ(RegistryOpenKey(stale, u"Deeper"), nullptr);
  EXPECT_FALSE(RegistryKeyExists(u"SOFTWARE\\TekaTest\\Sub\\Deeper"));
}

TEST_F(RegistrySeamTest, OpenKeyAsRootAndTreeDeletion) {
  key_ = RegistryOpenKey(nullptr, kKey);
  ASSERT_NE(key_, nullptr);
  // One call creates both levels, A and then B beneath it.
  PlatformHandle sub = RegistryOpenKey(key_, u"A\\B");
  ASSERT_NE(sub, nullptr);
  const unsigned char one = 1;
  EXPECT_TRUE(RegistrySetValue(sub, u"V", kRegBinary, &one, 1));
  RegistryCloseKey(sub);
  // Reading by the full path proves that the subkey landed beneath the root handle.
  EXPECT_TRUE(ReadRegistryValue(u"SOFTWARE\\TekaTest\\A\\B", u"V", nullptr, nullptr));
  RegistryCloseKey(key_);
  // Keeps TearDown from closing the handle again.
  key_ = nullptr;
  ASSERT_TRUE(DeleteRegistryTree(kKey));
  EXPECT_FALSE(RegistryKeyExists(u"SOFTWARE\\TekaTest\\A\\B"));
  EXPECT_FALSE(RegistryKeyExists(u"SOFTWARE\\TekaTest\\A"));
}

}  // namespace
