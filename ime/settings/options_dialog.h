// The options dialog (template 106 of TekaCE): six check boxes for the
// option flags and a combo box that names the input method.
#pragma once

#include <windows.h>

// TRUE for WM_INITDIALOG (the first tab stop gets the focus), FALSE for every
// other message, the commands that end the dialog included.
INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
