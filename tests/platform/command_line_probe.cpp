// A program of the tests: writes the command line it was given, as 8-bit
// text, to \Windows\command_line.txt.
#include <windows.h>

int main() {
  const wchar_t* line = GetCommandLineW();
  char text[512];
  const int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, text, sizeof text, nullptr, nullptr);
  HANDLE file = CreateFileW(L"\\Windows\\command_line.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD put = 0;
  if (n > 0) WriteFile(file, text, static_cast<DWORD>(n - 1), &put, nullptr);
  CloseHandle(file);
  return 0;
}
