// The in-memory registry's test hooks, natively only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "ime/settings/options.h"
#include "ime/settings/registry_key.h"
#include "platform/posix/fake_registry.h"

namespace {

using ::testing::ElementsAre;

// The in-memory registry is driven through CRegistryKey, and the hooks plant values, inject
// failures and list keys around it. The hooks are free functions with no object to discard, so the
// fixture resets before and after each test; a leftover key would otherwise show up in another
// test's exact key listing.
class FakeRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { FakeRegistryReset(); }
  void TearDown() override { FakeRegistryReset(); }
};

TEST_F(FakeRegistryTest, FailNextOpensFailsExactlyThatMany) {
  FakeRegistryPreset(kSettingsKey, u"4ChOnly", kRegDword, std::string("\x01\0\0\0", 4));
  FakeRegistryFailNextOpens(1);
  {
    // This open uses up the single planned failure. The object stays closed for its whole scope,
    // while the later open of the same key succeeds.
    CRegistryKey key(kSettingsKey);
    EXPECT_FALSE(key.IsOpen());
    uint32_t value = 7;
    EXPECT_FALSE(key.ReadDword(u"4ChOnly", &value));
    EXPECT_EQ(value, 7u);
    EXPECT_FALSE(key.WriteDword(u"4ChStop", 1));
  }
  EXPECT_FALSE(FakeRegistryRead(kSettingsKey, u"4ChStop", nullptr, nullptr));
  CRegistryKey key(kSettingsKey);
  uint32_t value = 7;
  EXPECT_TRUE(key.ReadDword(u"4ChOnly", &value));
  EXPECT_EQ(value, 1u);
}

TEST_F(FakeRegistryTest, KeysListedWithParentsAndDeletedKeysFailOpenHandles) {
  CRegistryKey key(u"Software\\TekaCE\\Sub");
  ASSERT_TRUE(key.IsOpen());
  EXPECT_THAT(FakeRegistryKeys(), ElementsAre(u"Software", u"Software\\TekaCE", u"Software\\TekaCE\\Sub"));
  EXPECT_TRUE(FakeRegistryKeyExists(u"SOFTWARE\\tekace"));
  EXPECT_TRUE(FakeRegistryDeleteTree(u"software\\TEKACE"));
  // Deletion takes the named key and its subkey but leaves the parent.
  EXPECT_THAT(FakeRegistryKeys(), ElementsAre(u"Software"));
  EXPECT_FALSE(key.WriteDword(u"x", 1));
  EXPECT_FALSE(FakeRegistryDeleteTree(u"software\\TEKACE"));
}

}  // namespace
