// A stand-in for a program that the installers start (TekaReg, TekaUnReg, the
// application manager). When started it writes its command line, as UTF-16,
// to "<its own path>.cmdline"; then it waits (at most 20 s) for the file
// "<its own path>.release" to appear, and finally writes "<its own
// path>.finished". A test can so see that it was started, with which
// arguments, and whether its starter waited for it to end.
#include <windows.h>

#include <cwchar>

namespace {

const DWORD kHoldMs = 20000;

// Writes text to path in one step (through a temporary file and a rename), so
// a reader never sees it half written.
void WriteWhole(const wchar_t* path, const wchar_t* text) {
  wchar_t temp[MAX_PATH + 32];
  wsprintfW(temp, L"%s.tmp", path);
  HANDLE file = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD put = 0;
  WriteFile(file, text, static_cast<DWORD>(wcslen(text) * sizeof(wchar_t)), &put, nullptr);
  CloseHandle(file);
  MoveFileExW(temp, path, MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t self[MAX_PATH];
  DWORD len = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (len == 0 || len >= MAX_PATH) return 2;
  wchar_t path[MAX_PATH + 16];
  wsprintfW(path, L"%s.cmdline", self);
  WriteWhole(path, GetCommandLineW());
  wsprintfW(path, L"%s.release", self);
  for (DWORD waited = 0; waited < kHoldMs && GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES; waited += 20)
    Sleep(20);
  wsprintfW(path, L"%s.finished", self);
  WriteWhole(path, L"finished");
  return 0;
}
