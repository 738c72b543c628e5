// Switches an option the way a person does: opens the input method's options
// dialog through UserOptionsDlg, sets the check box and presses OK.
#pragma once

#include <windows.h>

#include "device/picture_compare.h"

// controlId is the dialog's check box (1003, 1004, 1009 or 1010), or 0 to
// only open the dialog and press Cancel; open is
// what opens the dialog (a tap on the device's options button), returning
// when the dialog has closed. Returns false with the reason in error when
// the dialog did not open or the box could not be set.
bool SetOptionInDialog(int controlId, bool on, void (*open)(), wchar_t* error, int errorUnits);

// Opens the dialog the same way, pictures the whole screen once the dialog
// is drawn, reads the dialog's window rectangle, and presses Cancel. Returns
// false with the reason in error when the dialog did not open or could not
// be pictured.
bool PictureOptionsDialog(void (*open)(), Picture* shown, RECT* dialogRect, wchar_t* error, int errorUnits);
