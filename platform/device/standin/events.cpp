// The stand-in coredll.dll's event operation: the device exports no
// SetEvent, ResetEvent or PulseEvent; its headers make them calls of
// EventModify.
#include "platform/device/core_api.h"

extern "C" BOOL WINAPI EventModify(HANDLE event, DWORD operation) {
  switch (operation) {
    case kEventPulse:
      return PulseEvent(event);
    case kEventReset:
      return ResetEvent(event);
    case kEventSet:
      return SetEvent(event);
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}
