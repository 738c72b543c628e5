// The stand-in coredll.dll's input panel functions, forwarded to the
// handlers of the simulated device when it has installed any.
#include "platform/device/sip_standin.h"

namespace {

// The installed handlers, copied in; all null until the simulated device sets them.
SipStandInHandlers Handlers = {nullptr, nullptr, nullptr};

}  // namespace

extern "C" {

void WINAPI SipStandInSetHandlers(const SipStandInHandlers* handlers) {
  if (handlers)
    Handlers = *handlers;
  else
    Handlers = SipStandInHandlers{nullptr, nullptr, nullptr};
}

// Built in: nothing to show or hide.
BOOL WINAPI SipShowIM(DWORD flags) {
  if (Handlers.showIm) return Handlers.showIm(flags);
  return TRUE;
}

// Built in: the panel on and docked at the bottom of a 240 x 320 screen; the
// record's size field must be sizeof(SIPINFO) (48 on the device).
BOOL WINAPI SipGetInfo(SIPINFO* info) {
  if (Handlers.getInfo) return Handlers.getInfo(info);
  if (!info || info->cbSize != sizeof(SIPINFO)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  info->fdwFlags = SIPF_ON | SIPF_DOCKED;
  info->rcVisibleDesktop = RECT{0, 0, kStandInScreenWidth, kStandInScreenHeight - kStandInPanelHeight};
  info->rcSipRect = RECT{0, kStandInScreenHeight - kStandInPanelHeight, kStandInScreenWidth, kStandInScreenHeight};
  info->dwImDataSize = 0;
  info->pvImData = nullptr;
  return TRUE;
}

// Built in: accepts any record and keeps nothing.
BOOL WINAPI SipSetInfo(SIPINFO* info) {
  if (Handlers.setInfo) return Handlers.setInfo(info);
  return TRUE;
}

}  // extern "C"
