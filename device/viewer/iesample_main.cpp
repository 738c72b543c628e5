// IESAMPLE.EXE: the simulated device's browser, enough for the input
// method's help page. It is started with the page's path as its whole
// command line (the way the candidate bar's help button starts it) and shows
// the page's text in a window filling the screen.
#include <windows.h>

#include <cwchar>

#include "device/device_font.h"
#include "device/text_utf8.h"
#include "device/viewer/html_text.h"

namespace {

const wchar_t kBrowserClass[] = L"TekaBrowser";
const int kMaxPageBytes = 256 * 1024;
const int kTextUnits = 128 * 1024;

// Null until wWinMain creates the box. The browser window gets WM_SIZE while it is still being
// created, hence the null checks in BrowserWndProc.
HWND TextBox = nullptr;
HFONT Font = nullptr;

// The document named by the command line. The command line is the path
// itself; a program name in front of it (as a shell would put it) is skipped.
void DocumentPath(const wchar_t* commandLine, wchar_t* path, int units) {
  const wchar_t* p = commandLine;
  while (*p == L' ') ++p;
  const wchar_t* first = p;
  const wchar_t* firstEnd;
  if (*p == L'"') {
    first = ++p;
    while (*p && *p != L'"') ++p;
    firstEnd = p;
    if (*p) ++p;
  } else {
    while (*p && *p != L' ') ++p;
    firstEnd = p;
  }
  // The length test keeps the comparison from reading in front of the first word. With
  // "\Windows\IESAMPLE.EXE" \a b.htm the first word ends in .exe, so the path is \a b.htm; with \a
  // b.htm alone the copy starts at the first word.
  bool programFirst = firstEnd - first >= 4 && _wcsnicmp(firstEnd - 4, L".exe", 4) == 0;
  const wchar_t* rest = programFirst ? p : first;
  while (*rest == L' ' || *rest == L'"') ++rest;
  int n = 0;
  // Stops at a quote but not at a blank, so a path with blanks survives without quotes.
  for (const wchar_t* c = rest; *c && *c != L'"' && n < units - 1; ++c) path[n++] = *c;
  while (n > 0 && path[n - 1] == L' ') --n;
  path[n] = 0;
}

// The page as UTF-16: UTF-8 when it is that, else the device's code page 936.
bool ReadPage(const wchar_t* path, wchar_t* html, int units) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Static, which keeps 256 KB off the stack.
  static char bytes[kMaxPageBytes];
  DWORD read = 0;
  bool ok = ReadFile(file, bytes, kMaxPageBytes, &read, nullptr) != FALSE;
  CloseHandle(file);
  if (!ok) return false;
  // Skips the UTF-8 byte order mark, which would otherwise become a character of the page.
  int skip = read >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF && static_cast<unsigned char>(bytes[1]) == 0xBB &&
                     static_cast<unsigned char>(bytes[2]) == 0xBF ? 3 : 0;
  // Utf8ToWide refuses bytes that are not valid UTF-8, and that refusal leads to the code page
  // below. An empty file passes here as an empty page.
  if (Utf8ToWide(bytes + skip, static_cast<int>(read) - skip, html, units) >= 0) return true;
  int n = MultiByteToWideChar(936, 0, bytes, static_cast<int>(read), html, units - 1);
  html[n > 0 ? n : 0] = 0;
  return n > 0;
}

LRESULT CALLBACK BrowserWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (TextBox != nullptr) MoveWindow(TextBox, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      // Hands the focus on to the edit control, so that the keys scroll the page.
      if (TextBox != nullptr) SetFocus(TextBox);
      return 0;
    case WM_DESTROY:
      // Makes GetMessageW return 0, which ends the loop in wWinMain.
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  wchar_t path[MAX_PATH];
  DocumentPath(GetCommandLineW(), path, MAX_PATH);
  // Neither encoding yields more UTF-16 units than it has bytes, so one unit per byte and a
  // terminator hold whatever ReadPage reads.
  static wchar_t html[kMaxPageBytes + 1];
  static wchar_t text[kTextUnits];
  wchar_t title[128] = L"IESAMPLE";
  if (path[0] == 0) {
    lstrcpynW(text, L"没有要显示的页面。", kTextUnits);
  } else if (!ReadPage(path, html, kMaxPageBytes + 1)) {
    _snwprintf(text, kTextUnits, L"无法打开 %ls", path);
    // Needed for a path that fills the buffer, where _snwprintf leaves out the terminator.
    text[kTextUnits - 1] = 0;
  } else {
    wchar_t pageTitle[128];
    HtmlToText(html, text, kTextUnits, pageTitle, 128);
    // HtmlToText empties pageTitle first, so a page without a title keeps the default caption.
    if (pageTitle[0] != 0) lstrcpynW(title, pageTitle, 128);
  }

  WNDCLASSW browser = {};
  browser.lpfnWndProc = BrowserWndProc;
  browser.hInstance = instance;
  browser.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  browser.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  browser.lpszClassName = kBrowserClass;
  if (!RegisterClassW(&browser)) return 1;
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  // Whole multiples of a 240 by 320 layout, at least 1. A screen of 800 by 600 gives scale 3 and a
  // window of 720 by 600, the height being limited by the screen.
  int scale = width / 240 > 1 ? width / 240 : 1;
  HWND window = CreateWindowExW(0, kBrowserClass, title, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                                240 * scale, 320 * scale < height ? 320 * scale : height, nullptr, nullptr, instance,
                                nullptr);
  if (window == nullptr) return 1;
  // A negative height asks for the character height, without the internal leading.
  Font = CreateFontW(-12 * scale, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kDeviceFontFace);
  // The caption takes part of the window, so the box is sized from the client area.
  RECT client;
  GetClientRect(window, &client);
  TextBox = CreateWindowExW(0, L"EDIT", text,
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 0,
                            client.right, client.bottom, window, nullptr, instance, nullptr);
  SendMessageW(TextBox, WM_SETFONT, reinterpret_cast<WPARAM>(Font), TRUE);
  SetForegroundWindow(window);
  SetFocus(TextBox);

  MSG message;
  // GetMessageW returns -1 on an error, which a plain test for non-zero would take as a message.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Comes after the loop because the edit control draws with this font for as long as it exists.
  DeleteObject(Font);
  return 0;
}
