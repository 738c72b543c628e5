// WriteComRegistration and RemoveComRegistration called in this process, with
// the tree read back from HKEY_CLASSES_ROOT value by value.
#include <gtest/gtest.h>

#include "Reg/com_registration.h"
#include "tests/install/install_support.h"

namespace {

const std::wstring kClassKey = L"CLSID\\{4A7C2E91-3B58-4D06-9F1E-7C2B8D5A6E34}";
const std::wstring kSettingsKey = L"SOFTWARE\\TekaCE";
const std::wstring kLayoutKey = L"System\\CurrentControlSet\\Control\\Layouts\\e0010804";

// Access lists for the cases where the desktop refuses what the device allows.
const wchar_t kReadOnly[] = L"D:P(A;;KR;;;WD)";
const wchar_t kNoAccess[] = L"D:P";

struct ExpectedValue {
  const wchar_t* subkey;  // under the class key; "" is the class key itself
  const wchar_t* text;
  DWORD bytes;
};
// The byte counts are written out: the display name's 10 is a fixed count.
const ExpectedValue kExpectedValues[] = {
    {L"", L"Teka", 10},
    {L"InProcServer32", L"TekaCE.dll", 22},
    {L"DefaultIcon", L"TekaCE.dll,0", 26},
    {L"IsSIPInputMethod", L"1", 4},
};

RegTree ExpectedTree() {
  RegTree tree;
  for (const ExpectedValue& v : kExpectedValues) {
    RegTree& key = *v.subkey ? tree.subkeys[v.subkey] : tree;
    key.values[L""] = SzValue(v.text);
  }
  return tree;
}

class RegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteTree(HKEY_CLASSES_ROOT, kClassKey); }
  void TearDown() override { DeleteTree(HKEY_CLASSES_ROOT, kClassKey); }

  static void ExpectRegisteredTree() {
    for (const ExpectedValue& v : kExpectedValues) {
      SCOPED_TRACE(v.subkey);
      std::wstring path = *v.subkey ? kClassKey + L"\\" + v.subkey : kClassKey;
      HKEY key = nullptr;
      ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key));
      wchar_t text[64] = {};
      DWORD type = 0, bytes = sizeof(text);
      EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, L"", nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes));
      RegCloseKey(key);
      EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
      EXPECT_EQ(v.bytes, bytes);
      EXPECT_STREQ(v.text, text);
    }
    // Nothing else: one default value per key, no further keys or values.
    RegTree tree;
    ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &tree));
    EXPECT_TRUE(tree == ExpectedTree());
  }
};

TEST_F(RegistrationTest, WritesTheClassKeyAndItsThreeSubkeys) {
  RegistrationStep step = RegistrationStepClassKey;
  EXPECT_EQ(S_OK, WriteComRegistration(&step));
  EXPECT_EQ(RegistrationStepNone, step);
  ExpectRegisteredTree();
}

TEST_F(RegistrationTest, RegisteringTwiceLeavesOneTreeWithTheSameValues) {
  EXPECT_EQ(S_OK, WriteComRegistration());
  EXPECT_EQ(S_OK, WriteComRegistration());
  ExpectRegisteredTree();
}

TEST_F(RegistrationTest, RegisteringOverwritesChangedValues) {
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey, L"", SzValue(L"Old name")));
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + L"\\InProcServer32", L"", SzValue(L"C:\\Old\\Other.dll")));
  EXPECT_EQ(S_OK, WriteComRegistration());
  ExpectRegisteredTree();
}

TEST_F(RegistrationTest, RemovalDeletesTheClassKeyWithEverythingBelowIt) {
  ASSERT_EQ(S_OK, WriteComRegistration());
  // The device deletes a whole subtree at once; keys added by others go too.
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + L"\\Implemented Categories\\{0}", L"x", SzValue(L"y")));
  RegistrationStep step = RegistrationStepClassKey;
  EXPECT_EQ(S_OK, RemoveComRegistration(&step));
  EXPECT_EQ(RegistrationStepNone, step);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
}

TEST_F(RegistrationTest, RemovalWithTheClassKeyAbsentFailsAtTheClassKey) {
  RegistrationStep step = RegistrationStepNone;
  EXPECT_EQ(E_FAIL, RemoveComRegistration(&step));
  EXPECT_EQ(RegistrationStepClassKey, step);
  // The result alone, as DllUnregisterServer sees it.
  EXPECT_EQ(E_FAIL, RemoveComRegistration());
}

TEST_F(RegistrationTest, RegistrationTouchesNeitherTheSettingsKeyNorTheLayoutKey) {
  DWORD on = 1, off = 0;
  RegValue dwordOn{REG_DWORD, std::vector<BYTE>(reinterpret_cast<BYTE*>(&on), reinterpret_cast<BYTE*>(&on) + 4)};
  RegValue dwordOff{REG_DWORD, std::vector<BYTE>(reinterpret_cast<BYTE*>(&off), reinterpret_cast<BYTE*>(&off) + 4)};
  ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kSettingsKey, L"4ChOnly", dwordOn));
  ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kSettingsKey, L"Curfollow", dwordOff));
  ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kLayoutKey, L"Ime File", SzValue(L"msimepy.dll")));
  ASSERT_TRUE(WriteValue(HKEY_LOCAL_MACHINE, kLayoutKey, L"Layout Text", SzValue(L"Chinese (Simplified)")));
  RegTree settings, layout, now;
  ASSERT_TRUE(ReadTree(HKEY_LOCAL_MACHINE, kSettingsKey, &settings));
  ASSERT_TRUE(ReadTree(HKEY_LOCAL_MACHINE, kLayoutKey, &layout));

  ASSERT_EQ(S_OK, WriteComRegistration());
  ASSERT_TRUE(ReadTree(HKEY_LOCAL_MACHINE, kSettingsKey, &now));
  EXPECT_TRUE(now == settings);
  ASSERT_TRUE(ReadTree(HKEY_LOCAL_MACHINE, kLayoutKey, &now));
  EXPECT_TRUE(now == layout);

  ASSERT_EQ(S_OK, RemoveComRegistration());
  ASSERT_TRUE(ReadTree(HKEY_LOCAL_MACHINE, kSettingsKey, &now));
  EXPECT_TRUE(now == settings);
  ASSERT_TRUE(ReadTree(HKEY_LOCAL_MACHINE, kLayoutKey, &now));
  EXPECT_TRUE(now == layout);
  DeleteTree(HKEY_LOCAL_MACHINE, kSettingsKey);
  DeleteTree(HKEY_LOCAL_MACHINE, kLayoutKey);
}

TEST_F(RegistrationTest, ClsidKeyThatCannotBeWrittenFailsAtTheFirstStep) {
  {
    ScopedKeyAccess readOnly(HKEY_CLASSES_ROOT, L"CLSID", kReadOnly);
    ASSERT_TRUE(readOnly.Ok());
    RegistrationStep step = RegistrationStepNone;
    EXPECT_EQ(E_FAIL, WriteComRegistration(&step));
    EXPECT_EQ(RegistrationStepOpenClsid, step);
  }
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
}

TEST_F(RegistrationTest, ClsidKeyThatCannotBeOpenedFailsRemovalAtTheFirstStep) {
  ASSERT_EQ(S_OK, WriteComRegistration());
  {
    ScopedKeyAccess closed(HKEY_CLASSES_ROOT, L"CLSID", kNoAccess);
    ASSERT_TRUE(closed.Ok());
    RegistrationStep step = RegistrationStepNone;
    EXPECT_EQ(E_FAIL, RemoveComRegistration(&step));
    EXPECT_EQ(RegistrationStepOpenClsid, step);
  }
  ExpectRegisteredTree();
}

TEST_F(RegistrationTest, ClassKeyThatCannotBeWrittenFailsAtTheSecondStep) {
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey, L"", SzValue(L"Old name")));
  ScopedKeyAccess readOnly(HKEY_CLASSES_ROOT, kClassKey, kReadOnly);
  ASSERT_TRUE(readOnly.Ok());
  RegistrationStep step = RegistrationStepNone;
  EXPECT_EQ(E_FAIL, WriteComRegistration(&step));
  EXPECT_EQ(RegistrationStepClassKey, step);
}

TEST_F(RegistrationTest, ClassKeyThatCannotBeDeletedFailsRemovalAtTheSecondStep) {
  ASSERT_EQ(S_OK, WriteComRegistration());
  // A key below it that cannot be listed cannot be emptied, so the class key stays.
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + L"\\Locked\\Inner", L"", SzValue(L"x")));
  ScopedKeyAccess locked(HKEY_CLASSES_ROOT, kClassKey + L"\\Locked", kNoAccess);
  ASSERT_TRUE(locked.Ok());
  RegistrationStep step = RegistrationStepNone;
  EXPECT_EQ(E_FAIL, RemoveComRegistration(&step));
  EXPECT_EQ(RegistrationStepClassKey, step);
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
}

TEST_F(RegistrationTest, SubkeyThatCannotBeWrittenIsSkippedAndTheRestIsWritten) {
  ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + L"\\DefaultIcon", L"", SzValue(L"old.dll,3")));
  {
    ScopedKeyAccess readOnly(HKEY_CLASSES_ROOT, kClassKey + L"\\DefaultIcon", kReadOnly);
    ASSERT_TRUE(readOnly.Ok());
    RegistrationStep step = RegistrationStepClassKey;
    EXPECT_EQ(S_OK, WriteComRegistration(&step));
    EXPECT_EQ(RegistrationStepNone, step);
  }
  RegTree tree;
  ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &tree));
  RegTree expected = ExpectedTree();
  expected.subkeys[L"DefaultIcon"].values[L""] = SzValue(L"old.dll,3");
  EXPECT_TRUE(tree == expected);
}

}  // namespace
