/*
 * Holds the ui's starting values in one constant record that both initialises the live Panel and
 * resets it, so the two cannot drift apart.
 */
#include "ime/ui/panel_state.h"

// Values match PanelState's fields by position, not by the names beside them: a field moved in the
// struct must move here too, and two swapped int32_t values would still compile.
const PanelState kPanelStateAtLoad = {
    nullptr,                                 // hwndSip
    nullptr,                                 // hwndBar
    0,                                       // englishMode
    1,                                       // chinesePunct
    1,                                       // capsOff
    1,                                       // chineseFace
    1,                                       // keyboardShown
    0,                                       // hotkeysOn
    1,                                       // quoteOpen
    0,                                       // pressedIndex
    nullptr,                                 // pressedKey
    0,                                       // hotkeyEnd
    nullptr,                                 // converter
    1,                                       // doubleQuoteOpen
    BarDragState{false, {0, 0}, {0, 0}, {0, 0}},  // barDrag
    CaretInfoState{0, 0, 0, 0},              // caret
    nullptr,                                 // savedWndProc
    ShiftPressState{false, false},           // shiftPress
    nullptr,                                 // moduleInstance
    nullptr,                                 // hostCallback
    nullptr,                                 // barFont
};
PanelState Panel = kPanelStateAtLoad;

// Plain assignment: no window, converter or font is destroyed here, so they must be gone first or
// their handles are lost.
void ResetPanelState() { Panel = kPanelStateAtLoad; }
