// The stand-in coredll.dll's GetCaretPos: the device fails it for a thread
// that does not own the caret (ERROR_ACCESS_DENIED); the desktop reports a
// position, (0, 0) when there is no caret at all.
#include <windows.h>

extern "C" BOOL WINAPI StandInGetCaretPos(POINT* position) {
  GUITHREADINFO thread = {};
  thread.cbSize = sizeof thread;
  if (!GetGUIThreadInfo(GetCurrentThreadId(), &thread) || thread.hwndCaret == nullptr) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return GetCaretPos(position);
}
