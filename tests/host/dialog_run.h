// The options dialog run for real: UserOptionsDlg runs it modally on a
// second thread with an owner window of that thread, while the test's
// thread finds the dialog, reads it and presses its buttons.
#pragma once

#include <windows.h>

#include <string>

#include "platform/device/sip_api.h"
#include "tests/host/teka_library.h"

class DialogRun {
 public:
  explicit DialogRun(IInputMethod* im) : im_(im) {
    thread_ = CreateThread(nullptr, 0, &DialogRun::Main, this, 0, &threadId_);
  }
  ~DialogRun() {
    if (thread_ == nullptr) return;
    // A dialog left open by a failed check is cancelled, so that the thread
    // ends before the library goes.
    for (int i = 0; i < 100 && WaitForSingleObject(thread_, 100) == WAIT_TIMEOUT; ++i) {
      HWND found = nullptr;
      EnumThreadWindows(threadId_, &DialogRun::FindDialog, reinterpret_cast<LPARAM>(&found));
      if (found != nullptr) PostMessageW(found, WM_COMMAND, IDCANCEL, 0);
    }
    CloseHandle(thread_);
  }

  // Waits for the dialog of the thread to be shown, which the modal loop
  // does after WM_INITDIALOG; false after 10 seconds.
  bool WaitForDialog() {
    for (int i = 0; i < 1000; ++i) {
      HWND found = nullptr;
      EnumThreadWindows(threadId_, &DialogRun::FindDialog, reinterpret_cast<LPARAM>(&found));
      if (found != nullptr && IsWindowVisible(found)) {
        dialog = found;
        return true;
      }
      Sleep(10);
    }
    return false;
  }
  // True when UserOptionsDlg has returned within 10 seconds.
  bool WaitForEnd() { return WaitForSingleObject(thread_, 10000) == WAIT_OBJECT_0; }

  HWND Item(int id) const { return GetDlgItem(dialog, id); }
  int Tick(int id) const { return int(SendMessageW(Item(id), BM_GETCHECK, 0, 0)); }
  void Click(int id) const { SendMessageW(Item(id), BM_CLICK, 0, 0); }

  HWND dialog = nullptr;
  HWND owner = nullptr;
  HRESULT result = E_FAIL;

 private:
  static DWORD WINAPI Main(void* p) {
    DialogRun* run = static_cast<DialogRun*>(p);
    // Never shown, so it cannot become the active window when the dialog
    // ends (which would make its destruction slow under Wine).
    PanelParent owner(false);
    run->owner = owner.hwnd;
    run->result = run->im_->UserOptionsDlg(owner.hwnd);
    return 0;
  }
  static BOOL CALLBACK FindDialog(HWND hwnd, LPARAM p) {
    wchar_t cls[32] = {};
    GetClassNameW(hwnd, cls, 32);
    if (std::wstring(cls) != L"#32770") return TRUE;
    *reinterpret_cast<HWND*>(p) = hwnd;
    return FALSE;
  }

  IInputMethod* im_;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
};
