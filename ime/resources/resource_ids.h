// Resource identifiers of TekaCE, shared by teka.rc and the C++ code. Plain
// macros, so that the resource compiler can read them too.
#pragma once

// Bitmaps: the soft keyboard, the candidate bar with its three alternative
// button faces, and the input method's icons for the panel host.
#define IDB_KEYBOARD 101
#define IDB_BAR 107
#define IDB_FACE_CHINESE_PUNCT 108
#define IDB_FACE_KEYBOARD_HIDDEN 109
#define IDB_FACE_ENGLISH 111
#define IDB_IM_ICON 180
#define IDB_IM_ICON_WIDE 181

// The options dialog and its controls.
#define IDD_OPTIONS 106
#define IDC_OPTION_4CHONLY 1003              // check box: association
#define IDC_OPTION_4CHSTOP 1004              // check box: first-candidate frequency adjustment
#define IDC_OPTION_IM_NAME 1008              // combo box with the input method's name
#define IDC_OPTION_DISABLE_DEFAULT_IME 1009  // check box: take the default IME out of use
#define IDC_OPTION_CURFOLLOW 1010            // check box: caret following
#define IDC_OPTION_PARTIAL_SELECT 1011       // check box: partial selection
#define IDC_OPTION_SENTENCE 1012             // check box: whole sentences typed as one spelling
#define IDC_OPTION_LABEL (-1)                // the combo box's label (stored as 0xFFFF)

// Strings: the input method's display name.
#define IDS_IM_NAME 1
