// A program of the tests' own, started in two parts:
// - as the device's browser "\WINDOWS\IESAMPLE.EXE": it writes the command
//   line it was given to \Windows\help_probe.txt;
// - with "caret-app LOGFILE": an application of another process with an edit
//   control in the foreground; when it is closed it writes to LOGFILE how
//   many caret probe messages its window received.
#include <windows.h>

#include <cwchar>

namespace {

const UINT kCaretProbeMessage = 0x3568;
int ProbesSeen = 0;

LRESULT CALLBACK AppProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCaretProbeMessage) ++ProbesSeen;
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

void WriteFileText(const wchar_t* path, const void* bytes, DWORD size) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, bytes, size, &written, nullptr);
  CloseHandle(file);
}

int RunCaretApp(const wchar_t* logPath) {
  WNDCLASSW cls = {};
  cls.lpfnWndProc = AppProc;
  cls.hInstance = GetModuleHandleW(nullptr);
  cls.lpszClassName = L"TekaTestForeignApp";
  RegisterClassW(&cls);
  HWND app = CreateWindowExW(0, cls.lpszClassName, L"foreign", WS_POPUP | WS_VISIBLE, 20, 20, 180, 100, nullptr,
                             nullptr, cls.hInstance, nullptr);
  HWND edit = CreateWindowExW(0, L"EDIT", L"abc", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 180, 100, app, nullptr,
                              cls.hInstance, nullptr);
  SetForegroundWindow(app);
  SetFocus(edit);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  char text[32];
  const int n = wsprintfA(text, "probes %d", ProbesSeen);
  WriteFileText(logPath, text, static_cast<DWORD>(n));
  return 0;
}

}  // namespace

int main() {
  const wchar_t* line = GetCommandLineW();
  if (const wchar_t* app = wcsstr(line, L"caret-app ")) return RunCaretApp(app + 10);
  char text[512];
  const int n = WideCharToMultiByte(CP_UTF8, 0, line, -1, text, sizeof text, nullptr, nullptr);
  if (n > 0) WriteFileText(L"\\Windows\\help_probe.txt", text, static_cast<DWORD>(n - 1));
  return 0;
}
