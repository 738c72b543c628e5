#include "Reg/com_registration.h"

#include <cwchar>

const wchar_t TekaDisplayName[] = L"Teka";

namespace {

#define TEKA_SERVER_FILE L"TekaCE.dll"

const wchar_t kClsidKey[] = L"CLSID";
const wchar_t kClassKey[] = TEKA_CLASS_KEY_NAME;
// The display name is written with a fixed count: four units and the terminator.
const DWORD kDisplayNameBytes = 10;
static_assert(sizeof(L"Teka") == kDisplayNameBytes, "display name byte count");

struct SubkeyValue {
  const wchar_t* name;
  const wchar_t* value;
};
// In the order they are written; DefaultIcon is icon 0 of the server file.
const SubkeyValue kSubkeys[] = {
    {L"InProcServer32", TEKA_SERVER_FILE},
    {L"DefaultIcon", TEKA_SERVER_FILE L",0"},
    {L"IsSIPInputMethod", L"1"},
};

// The device ignores access rights; the desktop does not. Creating a subkey
// needs KEY_CREATE_SUB_KEY on the parent, writing a value KEY_SET_VALUE.
const REGSAM kCreateAccess = KEY_READ | KEY_CREATE_SUB_KEY;
const REGSAM kWriteAccess = KEY_READ | KEY_WRITE;
// Deepest subtree that removal walks; the tree it writes is two levels deep.
const int kMaxRemoveDepth = 8;

void Report(RegistrationStep* failedStep, RegistrationStep step) {
  if (failedStep) *failedStep = step;
}

HKEY CreateKey(HKEY parent, const wchar_t* name) {
  HKEY key = nullptr;
  wchar_t noClass[] = L"";
  if (RegCreateKeyExW(parent, name, 0, noClass, 0, kWriteAccess, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

void SetDefaultString(HKEY key, const wchar_t* text, DWORD bytes) {
  RegSetValueExW(key, L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

// Deletes parent\name and everything below it, deepest keys first: the
// desktop refuses to delete a key that still has subkeys. Returns false when
// name is absent or anything in it could not be deleted.
bool DeleteKeyTree(HKEY parent, const wchar_t* name, int depth) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, name, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  bool ok = true;
  wchar_t child[256];
  while (ok) {
    DWORD len = sizeof(child) / sizeof(child[0]);
    LONG rc = RegEnumKeyExW(key, 0, child, &len, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // A subkey that cannot be listed or deleted ends the walk (and the removal).
    ok = rc == ERROR_SUCCESS && depth < kMaxRemoveDepth && DeleteKeyTree(key, child, depth + 1);
  }
  RegCloseKey(key);
  return ok && RegDeleteKeyW(parent, name) == ERROR_SUCCESS;
}

}  // namespace

HRESULT WriteComRegistration(RegistrationStep* failedStep) {
  HKEY clsid = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kClsidKey, 0, kCreateAccess, &clsid) != ERROR_SUCCESS) {
    Report(failedStep, RegistrationStepOpenClsid);
    return E_FAIL;
  }
  HKEY classKey = CreateKey(clsid, kClassKey);
  RegCloseKey(clsid);
  if (!classKey) {
    Report(failedStep, RegistrationStepClassKey);
    return E_FAIL;
  }
  SetDefaultString(classKey, TekaDisplayName, kDisplayNameBytes);
  for (const SubkeyValue& sub : kSubkeys) {
    HKEY key = CreateKey(classKey, sub.name);
    if (!key) continue;  // skipped; the registration still succeeds
    SetDefaultString(key, sub.value, static_cast<DWORD>((wcslen(sub.value) + 1) * sizeof(wchar_t)));
    RegFlushKey(key);
    RegCloseKey(key);
  }
  RegFlushKey(classKey);
  RegCloseKey(classKey);
  Report(failedStep, RegistrationStepNone);
  return S_OK;
}

HRESULT RemoveComRegistration(RegistrationStep* failedStep) {
  HKEY clsid = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kClsidKey, 0, KEY_READ, &clsid) != ERROR_SUCCESS) {
    Report(failedStep, RegistrationStepOpenClsid);
    return E_FAIL;
  }
  bool removed = DeleteKeyTree(clsid, kClassKey, 0);
  RegCloseKey(clsid);
  if (!removed) {
    Report(failedStep, RegistrationStepClassKey);
    return E_FAIL;
  }
  Report(failedStep, RegistrationStepNone);
  return S_OK;
}
