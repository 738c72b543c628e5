// The SIP window: the input method's child window inside the host's input
// panel. It shows the soft keyboard, takes the stylus taps, receives the
// hotkeys of the hardware keyboard and owns the candidate bar.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ime/ui/key_stroke.h"

class CTextConverter;

// The user interface's module-wide state: one per loaded library, so there is
// one SIP window at a time. Only englishMode is reset when a window is
// created; the punctuation, caps and face choices live as long as the load.
struct PanelState {
  HWND hwndSip;                  // the SIP window, 0 when there is none
  HWND hwndBar;                  // the candidate bar, 0 when there is none
  int32_t englishMode;           // 1: keys bypass the engine
  int32_t chinesePunct;          // 1: punctuation goes out as Chinese marks
  int32_t capsOff;               // the input method's own caps lock, 1 = off
  int32_t chineseFace;           // mode button face: 1 shows 中, 0 shows 英
  int32_t keyboardShown;         // keyboard button face; 0 after it hid the host's panel
  int32_t hotkeysOn;             // 1 while the capture hotkeys are registered
  int32_t quoteOpen;             // 1: the next quotation mark is the opening one
  int32_t pressedIndex;          // soft key of the last press, -1 when it hit none
  const KeyStroke* pressedKey;   // table entry of the soft key held down, null after the release
  int32_t hotkeyEnd;             // one past the last character hotkey id registered
  CTextConverter* converter;     // owned by the window; null while there is none
  int32_t doubleQuoteOpen;       // 1: the next double quotation mark is the opening one
};

// The values at library load.
extern const PanelState kPanelStateAtLoad;
extern PanelState Panel;

extern const wchar_t kSipWindowName[];    // L"DULO"
extern const char16_t kCodeTablePath[];   // u"\\Windows\\Total_MB.txt"

LRESULT CALLBACK SipWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the SIP window as a child of the host's panel window, at (0, 0) with
// the panel's size. Returns 0 when it could not be made.
HWND CreateSipWindow(HWND hostPanel);
