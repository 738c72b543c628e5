// The user interface's module state in one record, Panel, with one reset.
// Every mutable value of the ui lives here: the two windows, the modes and
// faces, capture, the quotation marks, the soft key held down, the text
// converter, the bar's drag, the last caret probed, Shift's press, and the
// two values the library entry and the input method object hand the ui (the
// module handle and the host's callback). It stays module-level: there is
// one panel per loaded library and it belongs to the host's ui thread, which
// handles one message at a time (no lock).
//
// Modelled on a per-context record with one clear (librime's Context and its
// Clear(), Wine's struct imc): a reader sees at the use site that it touches
// the panel's state, and the unload and the tests start again from the same
// values through ResetPanelState.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ime/ui/key_stroke.h"
#include "platform/device/sip_api.h"

class CTextConverter;

// Drag state of the bar, in screen pixels. offset is the stylus position
// minus the bar's top-left corner when the drag began.
struct BarDragState {
  bool dragging;
  POINT start;
  POINT last;
  POINT offset;
};

// What the last successful caret probe found, in screen pixels.
struct CaretInfoState {
  int32_t caretX;
  int32_t caretY;
  int32_t charWidth;   // tmMaxCharWidth of the focus window's font
  int32_t lineHeight;  // tmHeight of that font
};

// The hardware Shift between its press and its release.
struct ShiftPressState {
  bool down;   // pressed, not released yet
  bool alone;  // no other key came while it was down
};

// Only englishMode is reset when a window is created; the punctuation, caps
// and face choices live as long as the load.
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
  BarDragState barDrag;          // the bar's drag by the stylus
  CaretInfoState caret;          // the caret as last probed
  WNDPROC savedWndProc;          // the foreground window's own procedure while the probe is on it
  ShiftPressState shiftPress;    // the hardware Shift since its press
  HINSTANCE moduleInstance;      // the library's module handle, set at attach; 0 before
  IIMCallback* hostCallback;     // the host's callback, set by RegisterCallback; not owned, never added to or released
  HFONT barFont;                 // the font the bar paints and is measured in: made with the bar, deleted with it
};

// The values at library load.
extern const PanelState kPanelStateAtLoad;
extern PanelState Panel;

// Puts every field back to its value at load. The library's unload calls it
// after the windows and classes are gone, and so do the tests between cases.
void ResetPanelState();
