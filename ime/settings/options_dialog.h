// The options dialog (template 106 of TekaCE): six check boxes for the
// option flags and a combo box that names the input method.
#pragma once

#include <windows.h>

// The dialog's initial parameter is the module that holds string 1, the
// input method's name (TekaCE's own); 0 leaves the name empty.
// TRUE for WM_INITDIALOG (the first tab stop gets the focus), FALSE for every
// other message, the commands that end the dialog included.
INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
