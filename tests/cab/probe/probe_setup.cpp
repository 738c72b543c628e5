// A setup library that lacks the removal hooks and whose DllMain leaves a
// file in \Windows: an installer that loads it to look for its hooks runs
// its DllMain, and the file shows that it did.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    HANDLE file = CreateFileW(L"\\Windows\\probe_dllmain.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  return TRUE;
}

extern "C" int __cdecl Install_Init(HWND, BOOL, BOOL, const wchar_t*) { return 0; }
extern "C" int __cdecl Install_Exit(HWND, const wchar_t*, WORD, WORD, WORD, WORD, WORD) { return 0; }
