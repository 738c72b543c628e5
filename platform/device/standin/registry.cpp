// The stand-in coredll.dll's registry functions where the device differs
// from the desktop: it ignores access rights (a key opened or created with
// any access, 0 included, can be read and written); RegDeleteKeyW deletes
// the named key with everything below it, where the desktop refuses a key
// that has subkeys; and it refuses to delete a key that is open, the key
// itself or one below it, in any program on the device, where the desktop
// deletes a key under the handles still open on it.
//
// The keys open through the stand-in are kept in a table that every process
// of the device shares (a named mapping, so one per Wine prefix), by the
// registry's own full name of each key. A process that ended without
// closing its keys has them closed on the device: its entries no longer
// count.
#include <windows.h>

#include <cwchar>

namespace {

// Every right the desktop can grant; the asked-for ones when it grants not all.
const REGSAM kAllAccess = KEY_ALL_ACCESS;

const wchar_t kTableName[] = L"TekaStandInOpenKeys";
const wchar_t kLockName[] = L"TekaStandInOpenKeysLock";
const int kTableSlots = 256;
const int kKeyNameUnits = 512;  // a longer full name goes untracked
const DWORD kLockWaitMs = 5000;
// What a refused deletion returns: the device names no code of its own.
const LONG kKeyOpen = ERROR_ACCESS_DENIED;

struct OpenKeySlot {
  DWORD process;  // 0: a free slot
  DWORD handle;
  wchar_t name[kKeyNameUnits];
};

struct OpenKeyTable {
  OpenKeySlot slots[kTableSlots];
};

OpenKeyTable* Table = nullptr;
HANDLE Lock = nullptr;

// The shared table and its lock, made by the first process that asks; null
// when they cannot be had (the keys then go untracked).
OpenKeyTable* SharedTable() {
  if (Table != nullptr) return Table;
  HANDLE lock = CreateMutexW(nullptr, FALSE, kLockName);
  HANDLE mapping =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(OpenKeyTable), kTableName);
  void* view = mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, sizeof(OpenKeyTable)) : nullptr;
  if (lock == nullptr || view == nullptr) {
    if (view != nullptr) UnmapViewOfFile(view);
    if (mapping != nullptr) CloseHandle(mapping);
    if (lock != nullptr) CloseHandle(lock);
    return nullptr;
  }
  // The mapping and the lock stay for the life of the process.
  Lock = lock;
  Table = static_cast<OpenKeyTable*>(view);
  return Table;
}

class TableLock {
 public:
  TableLock() : table(SharedTable()) {
    if (table != nullptr) {
      DWORD got = WaitForSingleObject(Lock, kLockWaitMs);
      if (got != WAIT_OBJECT_0 && got != WAIT_ABANDONED) table = nullptr;
    }
  }
  ~TableLock() {
    if (table != nullptr) ReleaseMutex(Lock);
  }
  OpenKeyTable* Get() const { return table; }

 private:
  OpenKeyTable* table;
};

// The registry's full name of an open key (\REGISTRY\MACHINE\...), which is
// the same whichever parent and path it was opened by. False when it cannot
// be read or does not fit units.
bool FullKeyName(HKEY key, wchar_t* out, int units) {
  typedef LONG(WINAPI * QueryKey)(HANDLE, int, void*, ULONG, ULONG*);
  static QueryKey query = reinterpret_cast<QueryKey>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryKey")));
  const int kKeyNameInformation = 3;
  if (query == nullptr || key == nullptr) return false;
  struct {
    ULONG bytes;
    wchar_t name[kKeyNameUnits];
  } info = {};
  ULONG got = 0;
  if (query(key, kKeyNameInformation, &info, sizeof info, &got) != 0) return false;
  const ULONG length = info.bytes / sizeof(wchar_t);
  if (length == 0 || length >= static_cast<ULONG>(units) || length >= static_cast<ULONG>(kKeyNameUnits)) return false;
  wmemcpy(out, info.name, length);
  out[length] = 0;
  return true;
}

bool ProcessRuns(DWORD process) {
  if (process == GetCurrentProcessId()) return true;
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
  if (handle == nullptr) return false;
  const bool runs = WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
  CloseHandle(handle);
  return runs;
}

DWORD HandleValue(HKEY key) { return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(key)); }

void Remember(HKEY key) {
  wchar_t name[kKeyNameUnits];
  if (!FullKeyName(key, name, kKeyNameUnits)) return;
  TableLock lock;
  OpenKeyTable* table = lock.Get();
  if (table == nullptr) return;
  for (OpenKeySlot& slot : table->slots) {
    if (slot.process != 0 && ProcessRuns(slot.process)) continue;
    slot.process = GetCurrentProcessId();
    slot.handle = HandleValue(key);
    lstrcpynW(slot.name, name, kKeyNameUnits);
    return;
  }
}

void Forget(HKEY key) {
  TableLock lock;
  OpenKeyTable* table = lock.Get();
  if (table == nullptr) return;
  for (OpenKeySlot& slot : table->slots) {
    if (slot.process == GetCurrentProcessId() && slot.handle == HandleValue(key)) {
      slot.process = 0;
      return;
    }
  }
}

// Whether key (a full name) or a key below it is open in a running process.
bool OpenAtOrBelow(const wchar_t* key) {
  TableLock lock;
  OpenKeyTable* table = lock.Get();
  if (table == nullptr) return false;
  const size_t length = wcslen(key);
  for (OpenKeySlot& slot : table->slots) {
    if (slot.process == 0) continue;
    if (!ProcessRuns(slot.process)) {
      slot.process = 0;
      continue;
    }
    if (_wcsnicmp(slot.name, key, length) == 0 && (slot.name[length] == 0 || slot.name[length] == L'\\')) {
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" {

LONG WINAPI StandInRegOpenKeyExW(HKEY parent, LPCWSTR name, DWORD options, REGSAM access, PHKEY key) {
  LONG result = RegOpenKeyExW(parent, name, options, kAllAccess, key);
  if (result == ERROR_ACCESS_DENIED) result = RegOpenKeyExW(parent, name, options, access, key);
  if (result == ERROR_SUCCESS) Remember(*key);
  return result;
}

LONG WINAPI StandInRegCreateKeyExW(HKEY parent, LPCWSTR name, DWORD reserved, LPWSTR keyClass, DWORD options,
                                   REGSAM access, LPSECURITY_ATTRIBUTES security, PHKEY key, LPDWORD disposition) {
  LONG result = RegCreateKeyExW(parent, name, reserved, keyClass, options, kAllAccess, security, key, disposition);
  if (result == ERROR_ACCESS_DENIED) {
    result = RegCreateKeyExW(parent, name, reserved, keyClass, options, access, security, key, disposition);
  }
  if (result == ERROR_SUCCESS) Remember(*key);
  return result;
}

LONG WINAPI StandInRegCloseKey(HKEY key) {
  const LONG result = RegCloseKey(key);
  if (result == ERROR_SUCCESS) Forget(key);
  return result;
}

LONG WINAPI StandInRegDeleteKeyW(HKEY parent, LPCWSTR name) {
  // The key that would go: refused while it or a key below it is open.
  HKEY target = nullptr;
  wchar_t full[kKeyNameUnits];
  if (RegOpenKeyExW(parent, name != nullptr ? name : L"", 0, KEY_QUERY_VALUE, &target) == ERROR_SUCCESS) {
    const bool named = FullKeyName(target, full, kKeyNameUnits);
    RegCloseKey(target);
    if (named && OpenAtOrBelow(full)) return kKeyOpen;
  }
  // No name deletes nothing below parent: the desktop's answer holds.
  if (name == nullptr || *name == 0) return RegDeleteKeyW(parent, name);
  return RegDeleteTreeW(parent, name);
}

}  // extern "C"
