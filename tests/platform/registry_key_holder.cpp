// A program of the tests, a process of its own: opens KEY (under
// HKEY_CURRENT_USER, or HKEY_CLASSES_ROOT when it begins with HKCR\)
// through the device's RegOpenKeyExW, sets the event NAME-open, waits for
// the event NAME-go (at most 20 s), then closes the key ("close") or ends
// with it still open ("keep"). Started as the device starts a program, its
// command line holds only the arguments. Exit code 0, 1 when the key cannot
// be opened, 2 for a wrong command line.
//
//   KEY NAME close|keep
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

int wmain(int, wchar_t**) {
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  if (args == nullptr || count != 3) return 2;
  HKEY root = HKEY_CURRENT_USER;
  const wchar_t* path = args[0];
  if (wcsncmp(path, L"HKCR\\", 5) == 0) {
    root = HKEY_CLASSES_ROOT;
    path += 5;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return 1;
  wchar_t name[128];
  _snwprintf(name, 128, L"%ls-open", args[1]);
  name[127] = 0;
  HANDLE open = CreateEventW(nullptr, TRUE, FALSE, name);
  _snwprintf(name, 128, L"%ls-go", args[1]);
  name[127] = 0;
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, name);
  if (open == nullptr || go == nullptr) return 2;
  SetEvent(open);
  WaitForSingleObject(go, 20000);
  if (lstrcmpW(args[2], L"close") == 0) RegCloseKey(key);
  return 0;
}
