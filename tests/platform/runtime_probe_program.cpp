// A device program of the tests, built as TekaReg is: writes what its
// wWinMain received to \Windows\runtime_probe.txt and exits with 7 when its
// static object was constructed before (1 otherwise).
#include <windows.h>

namespace {

bool Constructed = false;

struct Marker {
  Marker() { Constructed = true; }
};
Marker StaticMarker;

void Append(char* text, int* n, const char* part) {
  for (; *part != 0 && *n < 510; ++part) text[(*n)++] = *part;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR arguments, int show) {
  char text[512];
  int n = WideCharToMultiByte(CP_UTF8, 0, arguments, -1, text, 256, nullptr, nullptr);
  n = n > 0 ? n - 1 : 0;
  Append(text, &n, show == SW_SHOW ? "|show" : "|other show");
  Append(text, &n, instance == GetModuleHandleW(nullptr) ? "|own module" : "|other module");
  Append(text, &n, previous == nullptr ? "|no previous" : "|previous");
  HANDLE file = CreateFileW(L"\\Windows\\runtime_probe.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  DWORD put = 0;
  WriteFile(file, text, static_cast<DWORD>(n), &put, nullptr);
  CloseHandle(file);
  return Constructed ? 7 : 1;
}
