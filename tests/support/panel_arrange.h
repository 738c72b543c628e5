// Panel states for the ui's tests that no message sequence reaches, built
// here in one place. Every other state a ui test needs comes from the
// operations a user or the host performs (a tap, a key, a hotkey message,
// RegisterCallback, the library's load).
#pragma once

#include <windows.h>

#include "ime/ui/panel_state.h"

// The candidate bar stays while the panel has forgotten its SIP window: the
// SIP window's destruction takes the bar with it, so only the bar's own
// guards meet this. The window comes back at the end of the scope.
class SipWindowForgotten {
 public:
  SipWindowForgotten() : sip_(Panel.hwndSip) { Panel.hwndSip = nullptr; }
  ~SipWindowForgotten() { Panel.hwndSip = sip_; }
  SipWindowForgotten(const SipWindowForgotten&) = delete;
  SipWindowForgotten& operator=(const SipWindowForgotten&) = delete;

 private:
  HWND sip_;
};
