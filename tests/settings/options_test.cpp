// The settings record: its values at load, what the panel window's and the
// engine's reading takes from the settings key, what the options dialog's
// opening reads over and what its OK stores. Natively on the in-memory
// registry, under Wine on the run's own registry.
#include <gtest/gtest.h>

#include <string>

#include "ime/settings/options.h"
#include "platform/platform.h"
#include "tests/support/registry_helpers.h"
#include "tests/support/stored_options.h"

namespace {

std::string Dword(uint32_t v) {
  const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  return std::string(bytes, 4);
}

void Store(const char16_t* name, uint32_t value) {
  ASSERT_TRUE(PresetRegistryValue(kSettingsKey, name, kRegDword, Dword(value)));
}

// The flags in the rows' order: 4ChOnly, 4ChStop, DisableDefaultIME,
// Curfollow, PartialSelect, Sentence.
std::string Flags() {
  std::string s;
  for (int i = 0; i < kOptionCount; ++i) s += std::to_string(Options.*kOptionRows[i].flag) + " ";
  return s;
}

// Every flag holds value while the settings key holds none of them.
void SetAll(uint32_t value) {
  OptionValues all;
  for (int i = 0; i < kOptionCount; ++i) all.push_back({kOptionRows[i].value, value});
  ASSERT_TRUE(UseOptionsUnstored(all));
  ASSERT_TRUE(DeleteRegistryTree(kSettingsKey));
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteRegistryTree(kSettingsKey); }
  void TearDown() override {
    DeleteRegistryTree(kSettingsKey);
    ResetOptions();
  }
};

TEST_F(OptionsTest, TheResetGivesTheValuesAtLoad) {
  SetAll(7);
  ResetOptions();
  EXPECT_EQ(Flags(), "0 0 0 0 1 1 ") << "all off but PartialSelect and Sentence";
}

TEST_F(OptionsTest, ThePanelsReadingTakesStoredValuesOverItsDefaults) {
  SetAll(7);
  ReadPanelOptions();
  EXPECT_EQ(Flags(), "0 0 7 1 1 1 ") << "no key: the defaults; DisableDefaultIME is not the panel's to read";
  Store(u"4ChOnly", 1);
  Store(u"Curfollow", 0);
  Store(u"Sentence", 5);
  Store(u"DisableDefaultIME", 0);
  ReadPanelOptions();
  EXPECT_EQ(Flags(), "1 0 7 0 1 5 ");
}

TEST_F(OptionsTest, TheDialogReadsOverTheFlagsAndStoresThemAll) {
  SetAll(1);
  Store(u"4ChStop", 0);
  Store(u"PartialSelect", 3);
  ReadStoredOptions();
  EXPECT_EQ(Flags(), "1 0 1 1 3 1 ") << "a missing value leaves its flag as it is";

  ASSERT_TRUE(DeleteRegistryTree(kSettingsKey));
  ResetOptions();
  ASSERT_TRUE(UseOptionsUnstored({{u"4ChStop", 1}}));
  StoreOptions();
  const struct {
    const char16_t* name;
    uint32_t value;
  } stored[] = {{u"4ChOnly", 0},   {u"4ChStop", 1},       {u"DisableDefaultIME", 0},
                {u"Curfollow", 0}, {u"PartialSelect", 1}, {u"Sentence", 1}};
  for (const auto& s : stored) {
    uint32_t type = 0;
    std::string bytes;
    ASSERT_TRUE(ReadRegistryValue(kSettingsKey, s.name, &type, &bytes));
    EXPECT_EQ(type, kRegDword);
    EXPECT_EQ(bytes, Dword(s.value));
  }
}

// A tool standing in for a user sets one option: the flag and its stored
// value change together, and nothing for a name that is no option.
TEST_F(OptionsTest, OneOptionSetAsTheDialogStoresIt) {
  const struct {
    const char16_t* name;
    uint32_t value;
    bool known;
    const char* flags;
  } cases[] = {
      {u"4ChStop", 1, true, "0 1 0 0 1 1 "},
      {u"Sentence", 0, true, "0 0 0 0 1 0 "},
      {u"DisableDefaultIME", 7, true, "0 0 7 0 1 1 "},
      {u"4ChSto", 1, false, "0 0 0 0 1 1 "},
      {u"4ChStopp", 1, false, "0 0 0 0 1 1 "},
      {u"", 1, false, "0 0 0 0 1 1 "},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(i);
    ASSERT_TRUE(DeleteRegistryTree(kSettingsKey));
    ResetOptions();
    EXPECT_EQ(SetStoredOption(c.name, c.value), c.known);
    EXPECT_EQ(Flags(), c.flags);
    uint32_t type = 0;
    std::string bytes;
    EXPECT_EQ(ReadRegistryValue(kSettingsKey, c.name, &type, &bytes), c.known);
    if (c.known) {
      EXPECT_EQ(type, kRegDword);
      EXPECT_EQ(bytes, Dword(c.value));
    }
  }
}

}  // namespace
