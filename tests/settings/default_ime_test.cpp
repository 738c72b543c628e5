// The default IME takeover and its undoing, called directly: natively on the
// in-memory registry, under Wine on the run's own registry.
#include <gtest/gtest.h>

#include "ime/settings/default_ime.h"
#include "ime/settings/options.h"
#include "tests/settings/takeover_cases.h"
#include "tests/support/registry_helpers.h"
#include "tests/support/stored_options.h"
#if !defined(_WIN32)
#include "platform/posix/fake_registry.h"
#endif

namespace {

class TakeoverTest : public ::testing::TestWithParam<TakeoverCase> {
 protected:
  void TearDown() override {
    DeleteRegistryTree(kSettingsKey);
    DeleteRegistryTree(kLayoutKey);
  }
};

TEST_P(TakeoverTest, AttachSavesOnceAndReplacesWhileOn) {
  const TakeoverCase& c = GetParam();
  // The flag holds a value no reading gives, with nothing stored for it.
  ASSERT_TRUE(UseOptionsUnstored({{u"DisableDefaultIME", 0xFFFFFFFFu}}));
  ASSERT_TRUE(PresetTakeoverCase(c));

  TakeOverDefaultIme();

  EXPECT_EQ(StoredText(kSettingsKey, u"Original IME File"), Expected(c.savedAfter));
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(c.imeFileAfter));
  EXPECT_EQ(Options.disableDefaultIme, c.flagAfter);
  // The option itself is only read here; the dialog is its one writer.
  EXPECT_EQ(ReadRegistryValue(kSettingsKey, u"DisableDefaultIME", nullptr, nullptr), c.optionStored);
}

// Cases keep their numbers; CTest names each after the printed case.
INSTANTIATE_TEST_SUITE_P(Cases, TakeoverTest, ::testing::ValuesIn(kTakeoverCases));

struct ApplyCase {
  const char* name;
  int32_t flag;
  const char16_t* imeFile;  // null: no layout key
  const char16_t* saved;    // null: absent
  const char16_t* imeFileAfter;
};

void PrintTo(const ApplyCase& c, std::ostream* os) { *os << c.name; }

const ApplyCase kApplyCases[] = {
    {"OnWritesPlaceholder", 1, u"msime.dll", u"msime.dll", u"_myime.dll"},
    {"OnCreatesTheLayoutKey", 1, nullptr, nullptr, u"_myime.dll"},
    {"AnyNonZeroIsOn", 5, u"msime.dll", nullptr, u"_myime.dll"},
    {"OffRestoresSavedName", 0, u"_myime.dll", u"msime.dll", u"msime.dll"},
    {"OffWithoutSavedNameLeavesLayout", 0, u"_myime.dll", nullptr, u"_myime.dll"},
    {"OffWithEmptySavedNameLeavesLayout", 0, u"_myime.dll", u"", u"_myime.dll"},
    {"OffWithoutLayoutValueRestores", 0, nullptr, u"msime.dll", u"msime.dll"},
};

class ApplyTest : public ::testing::TestWithParam<ApplyCase> {
 protected:
  void TearDown() override {
    DeleteRegistryTree(kSettingsKey);
    DeleteRegistryTree(kLayoutKey);
  }
};

TEST_P(ApplyTest, OkAppliesTheOptionToTheLayout) {
  const ApplyCase& c = GetParam();
  ASSERT_TRUE(DeleteRegistryTree(kSettingsKey));
  ASSERT_TRUE(DeleteRegistryTree(kLayoutKey));
  if (c.imeFile != nullptr) {
    ASSERT_TRUE(PresetRegistryValue(kLayoutKey, u"Ime File", kRegSz, Utf16ZBytes(c.imeFile)));
  }
  if (c.saved != nullptr) {
    ASSERT_TRUE(PresetRegistryValue(kSettingsKey, u"Original IME File", kRegSz, Utf16ZBytes(c.saved)));
  }
  ASSERT_TRUE(UseOptions({{u"DisableDefaultIME", uint32_t(c.flag)}}));  // as the dialog's OK leaves it

  ApplyDefaultImeOption();

  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(c.imeFileAfter));
  EXPECT_EQ(StoredText(kSettingsKey, u"Original IME File"), Expected(c.saved));
  EXPECT_EQ(Options.disableDefaultIme, c.flag);
}

INSTANTIATE_TEST_SUITE_P(Cases, ApplyTest, ::testing::ValuesIn(kApplyCases));

class TakeoverLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DeleteRegistryTree(kSettingsKey));
    ASSERT_TRUE(DeleteRegistryTree(kLayoutKey));
  }
  void TearDown() override {
    DeleteRegistryTree(kSettingsKey);
    DeleteRegistryTree(kLayoutKey);
  }
};

// Platform name -> placeholder at the first load -> the platform name again
// at an OK with the option off -> the placeholder at the next OK with it on.
TEST_F(TakeoverLifecycleTest, SwitchingOffAndOnAgain) {
  ASSERT_TRUE(PresetRegistryValue(kLayoutKey, u"Ime File", kRegSz, Utf16ZBytes(u"msime.dll")));

  TakeOverDefaultIme();
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(u"_myime.dll"));

  // The dialog's OK with the box unticked: the option stored off, then applied.
  ASSERT_TRUE(UseOptions({{u"DisableDefaultIME", 0}}));
  ApplyDefaultImeOption();
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(u"msime.dll"));

  // A second load with the option stored off leaves the restored name.
  TakeOverDefaultIme();
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(u"msime.dll"));

  ASSERT_TRUE(UseOptions({{u"DisableDefaultIME", 1}}));
  ApplyDefaultImeOption();
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(u"_myime.dll"));
  EXPECT_EQ(StoredText(kSettingsKey, u"Original IME File"), Expected(u"msime.dll"));
}

// A saved name stored with another type than REG_SZ is no saved name: the
// attach saves the platform's real one over it, and an OK with the option off
// never writes its bytes as the layout's IME.
struct WrongTypeCase {
  const char* name;
  uint32_t type;
  std::string bytes;
};

void PrintTo(const WrongTypeCase& c, std::ostream* os) { *os << c.name; }

const WrongTypeCase kWrongTypeCases[] = {
    {"DwordOne", kRegDword, std::string("\x01\0\0\0", 4)},
    {"BinaryText", kRegBinary, Utf16ZBytes(u"msime.dll")},
    {"NoType", 0, Utf16ZBytes(u"old.dll")},
};

class WrongTypeSavedNameTest : public TakeoverLifecycleTest, public ::testing::WithParamInterface<WrongTypeCase> {};

TEST_P(WrongTypeSavedNameTest, AttachSavesTheRealNameOverIt) {
  const WrongTypeCase& c = GetParam();
  ASSERT_TRUE(PresetRegistryValue(kLayoutKey, u"Ime File", kRegSz, Utf16ZBytes(u"pyime.dll")));
  ASSERT_TRUE(PresetRegistryValue(kSettingsKey, u"Original IME File", c.type, c.bytes));

  TakeOverDefaultIme();
  EXPECT_EQ(StoredText(kSettingsKey, u"Original IME File"), Expected(u"pyime.dll"));
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(u"_myime.dll"));

  ASSERT_TRUE(UseOptions({{u"DisableDefaultIME", 0}}));
  ApplyDefaultImeOption();
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(u"pyime.dll"));
}

TEST_P(WrongTypeSavedNameTest, OkWithTheOptionOffLeavesTheLayout) {
  const WrongTypeCase& c = GetParam();
  ASSERT_TRUE(PresetRegistryValue(kLayoutKey, u"Ime File", kRegSz, Utf16ZBytes(u"_myime.dll")));
  ASSERT_TRUE(PresetRegistryValue(kSettingsKey, u"Original IME File", c.type, c.bytes));
  ASSERT_TRUE(UseOptions({{u"DisableDefaultIME", 0}}));

  ApplyDefaultImeOption();

  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(u"_myime.dll"));
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongTypeSavedNameTest, ::testing::ValuesIn(kWrongTypeCases));

#if !defined(_WIN32)
// Without the settings key nothing can be saved or read: the option keeps
// its default, on, and the layout still gets the placeholder.
TEST_F(TakeoverLifecycleTest, SettingsKeyThatCannotBeOpened) {
  ASSERT_TRUE(UseOptionsUnstored({{u"DisableDefaultIME", 0}}));
  ASSERT_TRUE(PresetRegistryValue(kLayoutKey, u"Ime File", kRegSz, Utf16ZBytes(u"msime.dll")));
  FakeRegistryFailNextOpens(1);

  TakeOverDefaultIme();

  EXPECT_EQ(Options.disableDefaultIme, 1);
  EXPECT_FALSE(RegistryKeyExists(kSettingsKey));
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(u"_myime.dll"));
}

// Without the layout key the restore has nowhere to go; the saved name stays.
TEST_F(TakeoverLifecycleTest, LayoutKeyThatCannotBeOpenedAtOk) {
  ASSERT_TRUE(PresetRegistryValue(kSettingsKey, u"Original IME File", kRegSz, Utf16ZBytes(u"msime.dll")));
  ASSERT_TRUE(UseOptions({{u"DisableDefaultIME", 0}}));
  FakeRegistryFailNextOpens(1);

  ApplyDefaultImeOption();

  EXPECT_FALSE(RegistryKeyExists(kLayoutKey));
  EXPECT_EQ(StoredText(kSettingsKey, u"Original IME File"), Expected(u"msime.dll"));
}
#endif

}  // namespace
