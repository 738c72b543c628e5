// WriteComRegistration and RemoveComRegistration called in this process, with
// the tree read back from HKEY_CLASSES_ROOT value by value.
#include <gtest/gtest.h>

#include <optional>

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

// A key that cannot be written leaves the host with another server or none:
// the registration reads every value back and fails unless all are as written.
struct UnwritableCase {
  const char* name;
  const wchar_t* subkey;  // made read-only, holding this value
  const wchar_t* oldValue;
};

const UnwritableCase kUnwritableCases[] = {
    {"InProcServer32NamingAnotherServer", L"InProcServer32", L"C:\\Other\\Other.dll"},
    {"DefaultIcon", L"DefaultIcon", L"old.dll,3"},
    {"IsSIPInputMethod", L"IsSIPInputMethod", L"0"},
};

TEST_F(RegistrationTest, ASubkeyThatCannotBeWrittenFailsTheRegistration) {
  for (const UnwritableCase& c : kUnwritableCases) {
    SCOPED_TRACE(c.name);
    DeleteTree(HKEY_CLASSES_ROOT, kClassKey);
    const std::wstring path = kClassKey + L"\\" + c.subkey;
    ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, path, L"", SzValue(c.oldValue)));
    {
      ScopedKeyAccess readOnly(HKEY_CLASSES_ROOT, path, kReadOnly);
      ASSERT_TRUE(readOnly.Ok());
      RegistrationStep step = RegistrationStepNone;
      EXPECT_EQ(E_FAIL, WriteComRegistration(&step));
      EXPECT_EQ(RegistrationStepValues, step);
      EXPECT_EQ(E_FAIL, WriteComRegistration());
    }
    RegTree tree;
    ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &tree));
    EXPECT_TRUE(tree.subkeys[c.subkey].values[L""] == SzValue(c.oldValue));
  }
}

// Below a volatile class key no lasting subkey can be made.
TEST_F(RegistrationTest, AVolatileClassKeyFailsTheRegistration) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, kClassKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
  RegCloseKey(key);
  RegistrationStep step = RegistrationStepNone;
  EXPECT_EQ(E_FAIL, WriteComRegistration(&step));
  EXPECT_EQ(RegistrationStepValues, step);
  RegTree tree;
  ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &tree));
  EXPECT_FALSE(tree == ExpectedTree());
}

// A registration that fails at any write leaves the class key's tree as it
// found it: the keys it made are gone again, and the values it wrote into
// keys that were there hold what they held.
struct FailedWriteCase {
  const char* name;
  const wchar_t* lockedKey;  // below the class key, "" for the class key itself; made read-only
  const wchar_t* className;  // the class key's default value before, or null for none
  bool volatileClassKey;     // the class key exists and is volatile (no lasting subkey below it)
  RegistrationStep step;
};

const FailedWriteCase kFailedWriteCases[] = {
    {"ClassKeyReadOnly", L"", L"Old name", false, RegistrationStepClassKey},
    {"InProcServer32ReadOnly", L"InProcServer32", nullptr, false, RegistrationStepValues},
    {"InProcServer32ReadOnlyUnderANamedClassKey", L"InProcServer32", L"Old name", false, RegistrationStepValues},
    {"DefaultIconReadOnly", L"DefaultIcon", nullptr, false, RegistrationStepValues},
    {"IsSIPInputMethodReadOnly", L"IsSIPInputMethod", L"Old name", false, RegistrationStepValues},
    {"VolatileClassKey", nullptr, nullptr, true, RegistrationStepValues},
    {"VolatileNamedClassKey", nullptr, L"Old name", true, RegistrationStepValues},
};

TEST_F(RegistrationTest, AFailedRegistrationLeavesTheRegistryAsItWas) {
  for (const FailedWriteCase& c : kFailedWriteCases) {
    SCOPED_TRACE(c.name);
    DeleteTree(HKEY_CLASSES_ROOT, kClassKey);
    if (c.volatileClassKey) {
      HKEY key = nullptr;
      ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CLASSES_ROOT, kClassKey.c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                               KEY_ALL_ACCESS, nullptr, &key, nullptr));
      RegCloseKey(key);
    }
    if (c.className != nullptr) {
      ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey, L"", SzValue(c.className)));
    }
    std::wstring locked;
    if (c.lockedKey != nullptr) {
      locked = *c.lockedKey ? kClassKey + L"\\" + c.lockedKey : kClassKey;
      if (*c.lockedKey) {
        ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, locked, L"", SzValue(L"old")));
      }
      ASSERT_TRUE(KeyExists(HKEY_CLASSES_ROOT, locked));
    }
    RegTree before;
    ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &before));
    {
      std::optional<ScopedKeyAccess> readOnly;
      if (!locked.empty()) {
        readOnly.emplace(HKEY_CLASSES_ROOT, locked, kReadOnly);
        ASSERT_TRUE(readOnly->Ok());
      }
      RegistrationStep step = RegistrationStepNone;
      EXPECT_EQ(E_FAIL, WriteComRegistration(&step));
      EXPECT_EQ(c.step, step);
      RegTree after;
      ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &after));
      EXPECT_TRUE(after == before) << "the failed registration left keys or values behind";
    }
  }
}

std::wstring Chain(int levels) {
  std::wstring path;
  for (int i = 0; i < levels; ++i) path += L"\\Level" + std::to_wstring(i);
  return path;
}

TEST_F(RegistrationTest, RemovalTakesASubtreeOfAnyDepth) {
  for (int levels : {8, 9, 30}) {
    SCOPED_TRACE(levels);
    ASSERT_EQ(S_OK, WriteComRegistration());
    ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + Chain(levels), L"deep", SzValue(L"x")));
    ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + Chain(levels / 2) + L"\\Side", L"", SzValue(L"y")));
    EXPECT_EQ(S_OK, RemoveComRegistration());
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  }
}

// A removal that cannot finish leaves the registration as it was: the whole
// tree is read before anything is removed, and what a failed removal had
// taken is put back.
struct StuckRemovalCase {
  const char* name;
  std::wstring extra;   // a key added below the class key, with values ("" for none)
  std::wstring locked;  // below the class key
  const wchar_t* access;
};

TEST_F(RegistrationTest, ARemovalThatCannotFinishLeavesTheRegistrationWhole) {
  const StuckRemovalCase cases[] = {
      {"a key that cannot be listed", L"\\Locked\\Inner", L"\\Locked", kNoAccess},
      {"the last subkey cannot be listed", L"", L"\\IsSIPInputMethod", kNoAccess},
      {"a key deep in a subtree cannot be listed", Chain(12), Chain(7), kNoAccess},
  };
  for (const StuckRemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteTree(HKEY_CLASSES_ROOT, kClassKey);
    ASSERT_EQ(S_OK, WriteComRegistration());
    if (!c.extra.empty()) {
      ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + c.extra, L"", SzValue(L"below")));
      DWORD number = 7;
      RegValue dword{REG_DWORD, std::vector<BYTE>(reinterpret_cast<BYTE*>(&number), reinterpret_cast<BYTE*>(&number) + 4)};
      ASSERT_TRUE(WriteValue(HKEY_CLASSES_ROOT, kClassKey + c.extra, L"number", dword));
    }
    RegTree before;
    ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &before));
    {
      ScopedKeyAccess locked(HKEY_CLASSES_ROOT, kClassKey + c.locked, c.access);
      ASSERT_TRUE(locked.Ok());
      RegistrationStep step = RegistrationStepNone;
      EXPECT_EQ(E_FAIL, RemoveComRegistration(&step));
      EXPECT_NE(RegistrationStepNone, step);
      EXPECT_NE(RegistrationStepOpenClsid, step);
    }
    RegTree after;
    ASSERT_TRUE(ReadTree(HKEY_CLASSES_ROOT, kClassKey, &after));
    EXPECT_TRUE(after == before);
  }
}

}  // namespace
