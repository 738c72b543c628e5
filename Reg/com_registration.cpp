#include "Reg/com_registration.h"

#include <cstring>
#include <cwchar>
#include <new>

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

void Report(RegistrationStep* failedStep, RegistrationStep step) {
  if (failedStep) *failedStep = step;
}

HKEY CreateKey(HKEY parent, const wchar_t* name, DWORD* disposition = nullptr) {
  HKEY key = nullptr;
  wchar_t noClass[] = L"";
  if (RegCreateKeyExW(parent, name, 0, noClass, 0, kWriteAccess, nullptr, &key, disposition) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

void SetDefaultString(HKEY key, const wchar_t* text, DWORD bytes) {
  RegSetValueExW(key, L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
}

// Does the default value of key (or of its subkey name, when given) hold
// exactly these bytes of REG_SZ text?
bool DefaultStringIs(HKEY key, const wchar_t* name, const wchar_t* text, DWORD bytes) {
  HKEY sub = key;
  if (name != nullptr && RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) return false;
  wchar_t stored[32] = {};
  DWORD type = 0;
  DWORD size = sizeof(stored);
  bool same = RegQueryValueExW(sub, L"", nullptr, &type, reinterpret_cast<BYTE*>(stored), &size) == ERROR_SUCCESS &&
              type == REG_SZ && size == bytes && memcmp(stored, text, bytes) == 0;
  if (sub != key) RegCloseKey(sub);
  return same;
}

// ---- The class key's tree, read before it is removed ----------------------

struct SavedValue {
  SavedValue* next;
  wchar_t* name;
  DWORD type;
  DWORD size;
  BYTE* data;
};

// A key by its path below the CLSID key, with its values. Keys are listed
// parents before children (breadth first), so removal walks the list
// backwards and putting back walks it forwards.
struct SavedKey {
  SavedKey* next;
  SavedKey* prev;
  wchar_t* path;
  SavedValue* values;
};

class CSavedTree {
 public:
  CSavedTree() : first(nullptr), last(nullptr) {}
  ~CSavedTree() { Free(); }
  CSavedTree(const CSavedTree&) = delete;
  CSavedTree& operator=(const CSavedTree&) = delete;

  // Reads parent\name and everything below it. False when a key cannot be
  // opened or listed, or memory runs out.
  bool Read(HKEY parent, const wchar_t* name);
  // Removes the keys deepest first; on the first key that cannot be removed,
  // puts back every key removed so far. True when all are gone.
  bool Remove(HKEY parent);
  // The key of this path (below the CLSID key), or null.
  const SavedKey* Find(const wchar_t* path) const;
  // Empties the list.
  void Free();

  SavedKey* first;
  SavedKey* last;

 private:
  SavedKey* Add(const wchar_t* parentPath, const wchar_t* name);
  bool ReadKey(HKEY parent, SavedKey* saved);
  void PutBack(HKEY parent, SavedKey* from);
};

wchar_t* CopyText(const wchar_t* a, const wchar_t* b = nullptr) {
  size_t la = wcslen(a);
  size_t lb = b != nullptr ? wcslen(b) : 0;
  wchar_t* text = new (std::nothrow) wchar_t[la + (b != nullptr ? 1 + lb : 0) + 1];
  if (text == nullptr) return nullptr;
  wmemcpy(text, a, la);
  if (b != nullptr) {
    text[la] = L'\\';
    wmemcpy(text + la + 1, b, lb);
    la += 1 + lb;
  }
  text[la] = 0;
  return text;
}

SavedKey* CSavedTree::Add(const wchar_t* parentPath, const wchar_t* name) {
  SavedKey* key = new (std::nothrow) SavedKey{nullptr, last, nullptr, nullptr};
  if (key == nullptr) return nullptr;
  key->path = parentPath != nullptr ? CopyText(parentPath, name) : CopyText(name);
  if (key->path == nullptr) {
    delete key;
    return nullptr;
  }
  if (last != nullptr) last->next = key; else first = key;
  last = key;
  return key;
}

bool CSavedTree::Read(HKEY parent, const wchar_t* name) {
  if (Add(nullptr, name) == nullptr) return false;
  // The list grows behind the walk: each key adds its subkeys at the end.
  for (SavedKey* key = first; key != nullptr; key = key->next) {
    if (!ReadKey(parent, key)) return false;
  }
  return true;
}

bool CSavedTree::ReadKey(HKEY parent, SavedKey* saved) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, saved->path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0, maxSubkey = 0, values = 0, maxName = 0, maxData = 0;
  bool ok = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, nullptr, &values, &maxName, &maxData,
                             nullptr, nullptr) == ERROR_SUCCESS;
  // Lengths are in characters without the terminator.
  wchar_t* name = ok ? new (std::nothrow) wchar_t[(maxSubkey > maxName ? maxSubkey : maxName) + 1] : nullptr;
  ok = ok && name != nullptr;
  SavedValue** tail = &saved->values;
  for (DWORD i = 0; ok && i < values; ++i) {
    SavedValue* value = new (std::nothrow) SavedValue{nullptr, nullptr, 0, maxData, nullptr};
    if (value == nullptr) {
      ok = false;
      break;
    }
    *tail = value;
    tail = &value->next;
    value->data = new (std::nothrow) BYTE[maxData > 0 ? maxData : 1];
    DWORD nameLength = maxName + 1;
    ok = value->data != nullptr &&
         RegEnumValueW(key, i, name, &nameLength, nullptr, &value->type, value->data, &value->size) == ERROR_SUCCESS &&
         (value->name = CopyText(name)) != nullptr;
  }
  for (DWORD i = 0; ok && i < subkeys; ++i) {
    DWORD nameLength = maxSubkey + 1;
    ok = RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         Add(saved->path, name) != nullptr;
  }
  delete[] name;
  RegCloseKey(key);
  return ok;
}

bool CSavedTree::Remove(HKEY parent) {
  for (SavedKey* key = last; key != nullptr; key = key->prev) {
    if (RegDeleteKeyW(parent, key->path) != ERROR_SUCCESS) {
      PutBack(parent, key->next);
      return false;
    }
  }
  return true;
}

// Registry names compare without regard to case (ASCII letters folded).
bool SameName(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    wchar_t x = (*a >= L'A' && *a <= L'Z') ? wchar_t(*a - L'A' + L'a') : *a;
    wchar_t y = (*b >= L'A' && *b <= L'Z') ? wchar_t(*b - L'A' + L'a') : *b;
    if (x != y) return false;
    if (x == 0) return true;
  }
}

const SavedKey* CSavedTree::Find(const wchar_t* path) const {
  for (const SavedKey* key = first; key != nullptr; key = key->next) {
    if (SameName(key->path, path)) return key;
  }
  return nullptr;
}

const SavedValue* FindValue(const SavedKey* key, const wchar_t* name) {
  for (const SavedValue* v = key != nullptr ? key->values : nullptr; v != nullptr; v = v->next) {
    if (SameName(v->name, name)) return v;
  }
  return nullptr;
}

// Takes back what a failed registration wrote: the keys it made (deepest
// first, the class key too when it made that), and in the keys that were
// there before, the values it added or changed. before is the class key's
// tree as read before the registration (empty when it had none). What
// cannot be taken back (a key without the rights) stays.
void UndoRegistration(HKEY clsid, const CSavedTree& before) {
  CSavedTree now;
  if (!now.Read(clsid, kClassKey)) return;
  for (SavedKey* key = now.last; key != nullptr; key = key->prev) {
    if (before.Find(key->path) == nullptr) RegDeleteKeyW(clsid, key->path);
  }
  for (const SavedKey* old = before.first; old != nullptr; old = old->next) {
    const SavedKey* current = now.Find(old->path);
    if (current == nullptr) continue;
    HKEY key = nullptr;
    if (RegOpenKeyExW(clsid, old->path, 0, kWriteAccess, &key) != ERROR_SUCCESS) continue;
    for (const SavedValue* v = current->values; v != nullptr; v = v->next) {
      if (FindValue(old, v->name) == nullptr) RegDeleteValueW(key, v->name);
    }
    for (const SavedValue* v = old->values; v != nullptr; v = v->next) {
      const SavedValue* was = FindValue(current, v->name);
      if (was == nullptr || was->type != v->type || was->size != v->size || memcmp(was->data, v->data, v->size) != 0) {
        RegSetValueExW(key, v->name, 0, v->type, v->data, v->size);
      }
    }
    RegFlushKey(key);
    RegCloseKey(key);
  }
}

// Makes again, parents first, the keys from `from` to the end of the list
// (the ones already removed), each with its values.
void CSavedTree::PutBack(HKEY parent, SavedKey* from) {
  for (SavedKey* key = from; key != nullptr; key = key->next) {
    HKEY made = CreateKey(parent, key->path);
    if (made == nullptr) continue;
    for (SavedValue* v = key->values; v != nullptr; v = v->next) RegSetValueExW(made, v->name, 0, v->type, v->data, v->size);
    RegFlushKey(made);
    RegCloseKey(made);
  }
}

void CSavedTree::Free() {
  while (first != nullptr) {
    SavedKey* key = first;
    first = key->next;
    while (key->values != nullptr) {
      SavedValue* v = key->values;
      key->values = v->next;
      delete[] v->name;
      delete[] v->data;
      delete v;
    }
    delete[] key->path;
    delete key;
  }
  last = nullptr;
}

}  // namespace

HRESULT WriteComRegistration(RegistrationStep* failedStep) {
  HKEY clsid = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kClsidKey, 0, kCreateAccess, &clsid) != ERROR_SUCCESS) {
    Report(failedStep, RegistrationStepOpenClsid);
    return E_FAIL;
  }
  // What was there before, so that a failure leaves the registry as it found
  // it (a class key that was absent or cannot be read counts as empty).
  CSavedTree before;
  if (!before.Read(clsid, kClassKey)) before.Free();
  HKEY classKey = CreateKey(clsid, kClassKey);
  if (!classKey) {
    UndoRegistration(clsid, before);
    RegCloseKey(clsid);
    Report(failedStep, RegistrationStepClassKey);
    return E_FAIL;
  }
  SetDefaultString(classKey, TekaDisplayName, kDisplayNameBytes);
  // Every write is read back: a key that could not be created or written
  // (read-only, or below a volatile class key) leaves the host with another
  // server or none, so the registration has failed.
  bool complete = DefaultStringIs(classKey, nullptr, TekaDisplayName, kDisplayNameBytes);
  for (const SubkeyValue& sub : kSubkeys) {
    const DWORD bytes = static_cast<DWORD>((wcslen(sub.value) + 1) * sizeof(wchar_t));
    HKEY key = CreateKey(classKey, sub.name);
    if (key) {
      SetDefaultString(key, sub.value, bytes);
      RegFlushKey(key);
      RegCloseKey(key);
    }
    complete = DefaultStringIs(classKey, sub.name, sub.value, bytes) && complete;
  }
  RegFlushKey(classKey);
  RegCloseKey(classKey);
  if (!complete) {
    UndoRegistration(clsid, before);
    RegCloseKey(clsid);
    Report(failedStep, RegistrationStepValues);
    return E_FAIL;
  }
  RegCloseKey(clsid);
  Report(failedStep, RegistrationStepNone);
  return S_OK;
}

HRESULT RemoveComRegistration(RegistrationStep* failedStep) {
  HKEY clsid = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kClsidKey, 0, KEY_READ, &clsid) != ERROR_SUCCESS) {
    Report(failedStep, RegistrationStepOpenClsid);
    return E_FAIL;
  }
  // The device's RegDeleteKey takes a whole subtree, the desktop's only a key
  // without subkeys, and either may stop part way (a key still open on the
  // device, one without delete access on the desktop). So the tree is read
  // first and removed one key at a time, deepest first, each removal then
  // being the same on both; a failure puts the removed keys back.
  CSavedTree tree;
  RegistrationStep step = RegistrationStepNone;
  if (!tree.Read(clsid, kClassKey)) {
    step = RegistrationStepClassKey;
  } else if (!tree.Remove(clsid)) {
    step = RegistrationStepValues;
  }
  RegCloseKey(clsid);
  Report(failedStep, step);
  return step == RegistrationStepNone ? S_OK : E_FAIL;
}
