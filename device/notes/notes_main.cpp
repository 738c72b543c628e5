// notes.exe: the simulated device's note-taking application, a program of
// its own as every application on the device is: one window with a
// multi-line note box that takes the focus whenever the window is active.
// The device program starts it with the place of its window and the
// device's window, which it tells when it has become active (the device
// puts its topmost windows back on top then) and which tells it where its
// window goes when the input panel comes and goes (WM_NOTE_PLACE): the
// application moves its own window, the shell never does.
//
//   notes.exe DEVICE-WINDOW X Y WIDTH HEIGHT SCALE
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "device/device_font.h"
#include "device/note_messages.h"

namespace {

const wchar_t kTitle[] = L"记事本";
const int kEditId = 100;

HWND Device = nullptr;
HWND Edit = nullptr;
HFONT Font = nullptr;

LRESULT CALLBACK NoteWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        if (Edit != nullptr) SetFocus(Edit);
        if (Device != nullptr) PostMessageW(Device, WM_DEVICE_NOTE_ACTIVE, 0, 0);
      }
      return 0;
    case WM_SETFOCUS:
      if (Edit != nullptr) SetFocus(Edit);
      return 0;
    case WM_SIZE:
      if (Edit != nullptr) MoveWindow(Edit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_NOTE_PLACE: {
      const RECT r = NotePlaceRect(wParam, lParam);
      if (r.right > r.left && r.bottom > r.top) {
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_NOTE_PENDING:
      // Input or posted messages still waiting: the device waits for them
      // before it looks at the note.
      return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)) != 0 ? 1 : 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool ReadNumber(const wchar_t* text, long long* value) {
  wchar_t* end = nullptr;
  *value = wcstoll(text, &end, 10);
  return end != text && *end == 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  long long values[6] = {};
  bool ok = argv != nullptr && argc == 7;
  for (int i = 0; ok && i < 6; ++i) ok = ReadNumber(argv[i + 1], &values[i]);
  if (argv != nullptr) LocalFree(argv);
  if (!ok || values[3] <= 0 || values[4] <= 0 || values[5] < 1 || values[5] > 8) return 2;
  Device = reinterpret_cast<HWND>(static_cast<INT_PTR>(values[0]));
  const int scale = static_cast<int>(values[5]);

  WNDCLASSW cls = {};
  cls.lpfnWndProc = NoteWndProc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  cls.lpszClassName = kNoteClass;
  if (!RegisterClassW(&cls)) return 2;
  HWND window = CreateWindowExW(0, kNoteClass, kTitle, WS_POPUP | WS_CLIPCHILDREN, static_cast<int>(values[1]),
                                static_cast<int>(values[2]), static_cast<int>(values[3]), static_cast<int>(values[4]),
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 2;
  RECT client;
  GetClientRect(window, &client);
  Edit = CreateWindowExW(0, L"EDIT", L"",
                         WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0,
                         client.right, client.bottom, window, reinterpret_cast<HMENU>(kEditId), instance, nullptr);
  if (Edit == nullptr) return 2;
  Font = CreateFontW(-12 * scale, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kDeviceFontFace);
  SendMessageW(Edit, WM_SETFONT, reinterpret_cast<WPARAM>(Font), FALSE);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  SetForegroundWindow(window);
  SetFocus(Edit);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (Font != nullptr) DeleteObject(Font);
  return 0;
}
