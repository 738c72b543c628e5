// The registry key object on the settings key: what reads hand out and what
// writes leave in the registry.
#include <gtest/gtest.h>

#include <string>

#include "ime/settings/options.h"
#include "ime/settings/registry_key.h"
#include "tests/support/registry_helpers.h"

namespace {

// CRegistryKey is checked against raw registry contents: values are planted by a helper and read
// through the object, or written through the object and read back as bytes. A matching mistake in
// its read and write paths therefore cannot hide. Number outputs start at a pattern that no
// successful case yields, so an output left alone can be told from one set to zero.
const uint32_t kUntouched = 0xDEADBEEF;

class RegistryKeyTest : public ::testing::Test {
 protected:
  // Deletion must also report success for an absent key, because the previous TearDown has
  // normally removed it already.
  void SetUp() override { ASSERT_TRUE(DeleteRegistryTree(kSettingsKey)); }
  void TearDown() override { DeleteRegistryTree(kSettingsKey); }

  // The assertion ends only this helper, so the calling test runs on after a failed preset.
  void Preset(const char16_t* name, uint32_t type, const std::string& bytes) {
    ASSERT_TRUE(PresetRegistryValue(kSettingsKey, name, type, bytes));
  }
};

TEST_F(RegistryKeyTest, FirstOpenCreatesTheSettingsKeyWithoutValues) {
  ASSERT_FALSE(RegistryKeyExists(kSettingsKey));
  {
    CRegistryKey key(kSettingsKey);
    EXPECT_TRUE(key.IsOpen());
    uint32_t value = kUntouched;
    EXPECT_FALSE(key.ReadDword(u"4ChOnly", &value));
    EXPECT_EQ(value, kUntouched);
    char16_t* text = nullptr;
    EXPECT_FALSE(key.ReadString(u"Original IME File", &text));
    EXPECT_EQ(text, nullptr);
  }
  // Checked once the object is gone: the key persists past its closing, and the failed reads
  // created no value.
  EXPECT_TRUE(RegistryKeyExists(kSettingsKey));
  EXPECT_FALSE(ReadRegistryValue(kSettingsKey, u"4ChOnly", nullptr, nullptr));
}

struct DwordCase {
  const char* what;
  uint32_t type;
  std::string bytes;
  bool ok;
  uint32_t value;  // kUntouched when the read fails
};

// Bytes fill the number from the low end with zeros above, so 34 12 reads as 0x1234. The text "1"
// is 31 00 00 00, hence 0x31, while "10" with its terminator takes six bytes and fails. Size alone
// decides: five bytes fail even when the fifth is zero.
TEST_F(RegistryKeyTest, ReadDwordTakesUpToFourBytesOfAnyType) {
  const DwordCase cases[] = {
      {"REG_DWORD", kRegDword, std::string("\x01\x02\x03\x04", 4), true, 0x04030201},
      {"REG_SZ \"1\" with its terminator", kRegSz, Utf16Bytes(u"1") + std::string(2, '\0'), true, 0x31},
      {"REG_SZ \"0\" counts as on", kRegSz, Utf16Bytes(u"0") + std::string(2, '\0'), true, 0x30},
      {"two bytes, zeros above", kRegBinary, std::string("\x34\x12", 2), true, 0x1234},
      {"one byte", kRegBinary, std::string("\xFF", 1), true, 0xFF},
      {"no bytes", kRegBinary, std::string(), true, 0},
      {"five bytes fail", kRegBinary, std::string("\x01\x00\x00\x00\x00", 5), false, kUntouched},
      {"REG_SZ \"10\" fails", kRegSz, Utf16Bytes(u"10") + std::string(2, '\0'), false, kUntouched},
  };
  for (const DwordCase& c : cases) {
    SCOPED_TRACE(c.what);
    Preset(u"4ChStop", c.type, c.bytes);
    CRegistryKey key(kSettingsKey);
    uint32_t value = kUntouched;
    EXPECT_EQ(key.ReadDword(u"4ChStop", &value), c.ok);
    // Compared for failing cases too, where the output must keep its initial pattern.
    EXPECT_EQ(value, c.value);
  }
}

struct StringCase {
  const char* what;
  uint32_t type;
  std::string bytes;
  std::u16string text;
};

TEST_F(RegistryKeyTest, ReadStringAlwaysHandsOutATerminatedString) {
  // With its terminator this takes 602 bytes, enough to expose a reader that cuts text at a small
  // fixed size such as 256 units.
  std::u16string longText(300, u'k');
  const StringCase cases[] = {
      {"terminated", kRegSz, Utf16Bytes(u"ime.dll") + std::string(2, '\0'), u"ime.dll"},
      {"no terminator", kRegSz, Utf16Bytes(u"abc"), u"abc"},
      {"odd byte count", kRegSz, Utf16Bytes(u"abc") + std::string("\x41", 1), u"abc"},
      {"one stray byte only", kRegSz, std::string("\x41", 1), u""},
      {"terminator only", kRegSz, std::string(2, '\0'), u""},
      {"no bytes", kRegSz, std::string(), u""},
      {"type not looked at", kRegDword, std::string("\x41\x00\x42\x00", 4), u"AB"},
      {"long", kRegSz, Utf16Bytes(longText) + std::string(2, '\0'), longText},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.what);
    Preset(u"Original IME File", c.type, c.bytes);
    CRegistryKey key(kSettingsKey);
    char16_t* text = nullptr;
    ASSERT_TRUE(key.ReadString(u"Original IME File", &text));
    // Must stop here on null, since building a string from a null pointer is undefined.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), c.text);
    // The caller owns the text from a successful read and hands it back here, after the comparison
    // has copied it.
    CRegistryKey::ReleaseString(text);
  }
}

TEST_F(RegistryKeyTest, WritesStoreTypedBytes) {
  {
    CRegistryKey key(kSettingsKey);
    EXPECT_TRUE(key.WriteString(u"Original IME File", u""));
    EXPECT_TRUE(key.WriteString(u"Other", u"\\windows\\ime.dll"));
    EXPECT_TRUE(key.WriteDword(u"Curfollow", 0x01020304));
  }
  uint32_t type = 0;
  std::string bytes;
  ASSERT_TRUE(ReadRegistryValue(kSettingsKey, u"Original IME File", &type, &bytes));
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(bytes, std::string(2, '\0'));  // the terminator alone
  ASSERT_TRUE(ReadRegistryValue(kSettingsKey, u"Other", &type, &bytes));
  EXPECT_EQ(type, kRegSz);
  EXPECT_EQ(bytes, Utf16Bytes(u"\\windows\\ime.dll") + std::string(2, '\0'));
  ASSERT_TRUE(ReadRegistryValue(kSettingsKey, u"Curfollow", &type, &bytes));
  EXPECT_EQ(type, kRegDword);
  // Four different bytes make the order visible: the low byte 04 is stored first.
  EXPECT_EQ(bytes, std::string("\x04\x03\x02\x01", 4));

  CRegistryKey key(kSettingsKey);
  uint32_t value = 0;
  EXPECT_TRUE(key.ReadDword(u"Curfollow", &value));
  EXPECT_EQ(value, 0x01020304u);
}

TEST_F(RegistryKeyTest, FailedOpenMakesEveryCallFalse) {
  Preset(u"4ChOnly", kRegDword, std::string("\x01\0\0\0", 4));
  Preset(u"Original IME File", kRegSz, Utf16Bytes(u"x") + std::string(2, '\0'));
  // A closed key as the root cannot be opened under.
  PlatformHandle stale = RegistryOpenKey(nullptr, kSettingsKey);
  ASSERT_NE(stale, nullptr);
  // The handle stays non-null but dead. A null root would not do, as it opens under the default
  // root.
  RegistryCloseKey(stale);
  {
    CRegistryKey key(u"Deeper", stale);
    EXPECT_FALSE(key.IsOpen());
    uint32_t value = kUntouched;
    EXPECT_FALSE(key.ReadDword(u"4ChOnly", &value));
    EXPECT_EQ(value, kUntouched);
    // Starts non-null on purpose: a failed ReadString must set the pointer to null, whereas a
    // failed ReadDword leaves its output alone.
    char16_t* text = reinterpret_cast<char16_t*>(&value);
    EXPECT_FALSE(key.ReadString(u"Original IME File", &text));
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(key.WriteDword(u"4ChOnly", 0));
    EXPECT_FALSE(key.WriteString(u"Original IME File", u"y"));
  }
  EXPECT_FALSE(RegistryKeyExists(u"SOFTWARE\\TekaCE\\Deeper"));
  std::string bytes;
  ASSERT_TRUE(ReadRegistryValue(kSettingsKey, u"4ChOnly", nullptr, &bytes));
  // Still 1, so the attempted write of 0 reached nothing.
  EXPECT_EQ(bytes, std::string("\x01\0\0\0", 4));
}

}  // namespace
