// The default IME takeover as the library's attach runs it: each case's
// registry is preset, TekaCE.dll is loaded, and the registry read back.
#include <gtest/gtest.h>

#include "tests/host/teka_fixture.h"
#include "tests/settings/takeover_cases.h"

namespace {

class TakeoverAtLoadTest : public TekaTest, public ::testing::WithParamInterface<TakeoverCase> {
 protected:
  void BeforeLoad() override { ASSERT_TRUE(PresetTakeoverCase(GetParam())); }
};

TEST_P(TakeoverAtLoadTest, AttachLeavesTheRegistry) {
  const TakeoverCase& c = GetParam();
  EXPECT_EQ(StoredText(kSettingsKey, u"Original IME File"), Expected(c.savedAfter));
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(c.imeFileAfter));
  // The unload restores nothing.
  lib_.Free();
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(c.imeFileAfter));
}

INSTANTIATE_TEST_SUITE_P(Cases, TakeoverAtLoadTest, ::testing::ValuesIn(kTakeoverCases),
                         [](const ::testing::TestParamInfo<TakeoverCase>& info) { return info.param.name; });

// Every process that loads the library runs the takeover again.
TEST_F(TekaTest, EachLoadReplacesTheNameAgain) {
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(u"_myime.dll"));
  lib_.Free();
  ASSERT_TRUE(PresetRegistryValue(kLayoutKey, u"Ime File", kRegSz, Utf16ZBytes(u"restored.dll")));
  ASSERT_TRUE(lib_.Load());
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(u"_myime.dll"));
  // The first load found no name; the second found one and saved it.
  EXPECT_EQ(StoredText(kSettingsKey, u"Original IME File"), Expected(u"restored.dll"));
}

}  // namespace
