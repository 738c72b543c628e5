#include "device/options_driver.h"

#include <cwchar>

#include "device/panel_host.h"
#include "device/screen_capture.h"

namespace {

// What the timer procedure works on while the dialog's modal loop runs.
struct DialogTask {
  int controlId = 0;
  bool on = false;
  bool found = false;     // the dialog appeared
  bool boxFound = false;  // it had the check box
  bool boxSet = false;    // the box showed the wanted state before OK
  bool stuck = false;     // OK did not end the dialog, it was ended from here
  DWORD started = 0;
  DWORD okPressed = 0;
  UINT_PTR timer = 0;
  Picture* picture = nullptr;  // to picture the screen with the dialog shown
  int shownTicks = 0;          // timer ticks since the dialog was first seen
  bool pictured = false;
  RECT dialogRect = {0, 0, 0, 0};
};

DialogTask Task;
const DWORD kDialogWaitMs = 5000;

BOOL CALLBACK FindDialog(HWND window, LPARAM result) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, IDOK) != nullptr) {
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK DriveDialog(HWND, UINT, UINT_PTR, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (Task.found) {
    // OK was pressed; a dialog that stays is ended so the host goes on.
    if (dialog != nullptr && GetTickCount() - Task.okPressed > kDialogWaitMs) {
      Task.stuck = true;
      EndDialog(dialog, IDCANCEL);
    }
    return;
  }
  if (dialog == nullptr) {
    if (GetTickCount() - Task.started > kDialogWaitMs) KillTimer(nullptr, Task.timer);
    return;
  }
  if (Task.picture != nullptr) {
    // A few ticks for the dialog and its controls to be drawn.
    if (++Task.shownTicks < 4) return;
    RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GetWindowRect(dialog, &Task.dialogRect);
    Task.pictured = CaptureScreen(Task.picture);
  }
  Task.found = true;
  if (Task.controlId == 0) {
    // Only opened and cancelled.
    Task.boxFound = Task.boxSet = true;
    Task.okPressed = GetTickCount();
    SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    return;
  }
  HWND box = GetDlgItem(dialog, Task.controlId);
  if (box != nullptr) {
    Task.boxFound = true;
    bool checked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (checked != Task.on) SendMessageW(box, BM_CLICK, 0, 0);
    Task.boxSet = (SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) == Task.on;
  }
  // OK even when the box is missing, so the modal loop ends.
  Task.okPressed = GetTickCount();
  SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

// Opens the dialog through open() with the task's timer driving it, until
// the modal loop ends; false with the reason when there is no input method
// or the dialog never appeared.
bool RunDialogTask(void (*open)(), wchar_t* error, int errorUnits) {
  if (CurrentInputMethod() == nullptr) {
    _snwprintf(error, errorUnits, L"no input method to ask for its options");
    return false;
  }
  Task.started = GetTickCount();
  Task.timer = SetTimer(nullptr, 0, 50, DriveDialog);
  open();
  if (Task.timer != 0) KillTimer(nullptr, Task.timer);
  if (!Task.found) {
    _snwprintf(error, errorUnits, L"the options dialog did not open");
    return false;
  }
  return true;
}

}  // namespace

bool SetOptionInDialog(int controlId, bool on, void (*open)(), wchar_t* error, int errorUnits) {
  error[0] = 0;
  Task = DialogTask();
  Task.controlId = controlId;
  Task.on = on;
  if (!RunDialogTask(open, error, errorUnits)) return false;
  if (Task.stuck) {
    _snwprintf(error, errorUnits, L"%ls did not close the options dialog", controlId == 0 ? L"Cancel" : L"OK");
    return false;
  }
  if (!Task.boxFound || !Task.boxSet) {
    _snwprintf(error, errorUnits, L"the options dialog has no working check box %d", controlId);
    return false;
  }
  return true;
}

bool PictureOptionsDialog(void (*open)(), Picture* shown, RECT* dialogRect, wchar_t* error, int errorUnits) {
  error[0] = 0;
  Task = DialogTask();
  Task.picture = shown;
  if (!RunDialogTask(open, error, errorUnits)) return false;
  if (!Task.pictured) {
    _snwprintf(error, errorUnits, L"the screen could not be pictured with the options dialog");
    return false;
  }
  *dialogRect = Task.dialogRect;
  return !Task.stuck;
}
