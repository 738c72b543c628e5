/*
 * Drains the thread's message queue and sleeps briefly between rounds, so callers can wait while
 * windows keep working. Both waiting functions go through HandleQueued, which passes each message
 * to DispatchDeviceMessage.
 */
#include "device/pump.h"

#include "device/focus_guard.h"
#include "device/key_messages.h"

void DispatchDeviceMessage(MSG& message) {
  if (!IsHostMadeKey(message)) TranslateMessage(&message);
  DispatchMessageW(&message);
  GuardNewWindows();
}

namespace {

// Handles what is queued; returns -1 on WM_QUIT, else the number handled.
int HandleQueued() {
  int handled = 0;
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PeekMessageW has removed the quit message, so it is posted again for the outer loop to
      // see.
      PostQuitMessage(static_cast<int>(message.wParam));
      return -1;
    }
    DispatchDeviceMessage(message);
    ++handled;
  }
  return handled;
}

}  // namespace

bool PumpUntilQuiet(DWORD quietMs, DWORD limitMs) {
  DWORD start = GetTickCount();
  DWORD lastActive = start;
  for (;;) {
    int handled = HandleQueued();
    if (handled < 0) return false;
    DWORD now = GetTickCount();
    if (handled > 0) lastActive = now;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (now - lastActive >= quietMs || now - start >= limitMs) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

bool PumpFor(DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (HandleQueued() < 0) return false;
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= ms) return true;
    // The wait is capped at the time left, so the last one does not overshoot by a full 10 ms.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed < 10 ? ms - elapsed : 10, QS_ALLINPUT);
  }
}
