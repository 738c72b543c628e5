// The stand-in coredll.dll's CreateProcessW. The device starts a program by
// its file name (which must be given) with the command line as its
// arguments; it has no security attributes, inherited handles, environment
// blocks, current folders or start records, and ignores what is passed for
// them. The desktop gets a plain start record and none of the rest.
#include <windows.h>

extern "C" BOOL WINAPI StandInCreateProcessW(LPCWSTR program, LPWSTR commandLine, LPSECURITY_ATTRIBUTES,
                                             LPSECURITY_ATTRIBUTES, BOOL, DWORD flags, LPVOID, LPCWSTR,
                                             LPSTARTUPINFOW, LPPROCESS_INFORMATION process) {
  if (program == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  return CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, flags, nullptr, nullptr, &start, process);
}
