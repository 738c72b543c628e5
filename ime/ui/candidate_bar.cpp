#include "ime/ui/candidate_bar.h"

#include "ime/engine/candidate_line.h"
#include "ime/engine/module_values.h"
#include "ime/resources/resource_ids.h"
#include "ime/ui/input_mode.h"
#include "ime/ui/key_dispatch.h"
#include "ime/ui/panel_state.h"
#include "platform/win32/bar_font.h"

const wchar_t kHelpBrowser[] = L"\\WINDOWS\\IESAMPLE.EXE";
const wchar_t kHelpPage[] = L"\\WINDOWS\\duloce.htm";

const wchar_t kBarClassName[] = L"DuloPanel";

namespace {

const DWORD kBarExStyle = WS_EX_TOPMOST | WS_EX_NOACTIVATE;
const DWORD kBarStyle = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER;

RECT ToRect(const PixelRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

bool InButton(int32_t button, int32_t x, int32_t y) {
  const PixelRect& r = BarButtonRects[button];
  return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// Stretches a bitmap resource onto the memory picture; one that cannot be
// loaded is left out.
void DrawBitmap(HDC target, HDC source, int id, const RECT* into) {
  HBITMAP picture = LoadBitmapW(Panel.moduleInstance, MAKEINTRESOURCEW(id));
  if (!picture) return;
  BITMAP info = {};
  GetObjectW(picture, sizeof info, &info);
  HGDIOBJ previous = SelectObject(source, picture);
  if (into) {
    StretchBlt(target, into->left, into->top, into->right - into->left, into->bottom - into->top, source, 0, 0,
               info.bmWidth, info.bmHeight, SRCCOPY);
  } else {
    StretchBlt(target, 0, 0, info.bmWidth * DisplayScale, info.bmHeight * DisplayScale, source, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
  }
  SelectObject(source, previous);
  DeleteObject(picture);
}

void DrawFace(HDC target, HDC source, int id, int32_t button) {
  const RECT rect = ToRect(BarButtonRects[button]);
  DrawBitmap(target, source, id, &rect);
}

// Draws the candidate row in text and the spelling on the button row left
// of the first button. A spelling wider than that room shows its end, the
// letters typed last, and never runs under the buttons.
void DrawBarText(HDC target, const RECT& text) {
  const wchar_t* all = reinterpret_cast<const wchar_t*>(Line.displayText);
  int rowLength = 0;
  while (rowLength < kDisplayTextUnits && all[rowLength] != 0 && all[rowLength] != L'\n') ++rowLength;
  RECT row = text;
  DrawTextW(target, all, rowLength, &row, 0);
  if (rowLength >= kDisplayTextUnits || all[rowLength] != L'\n') return;
  const wchar_t* spelling = all + rowLength + 1;
  int length = 0;
  while (rowLength + 1 + length < kDisplayTextUnits && spelling[length] != 0) ++length;
  TEXTMETRICW metrics;
  if (length == 0 || !GetTextMetricsW(target, &metrics)) return;
  // The second row starts where multi-line text would put it.
  RECT room = {text.left, text.top + metrics.tmHeight, BarButtonRects[kBarMode].left, text.bottom};
  const int width = room.right - room.left;
  int first = 0;
  SIZE extent;
  while (first < length - 1 &&
         GetTextExtentExPointW(target, spelling + first, length - first, 0, nullptr, nullptr, &extent) &&
         extent.cx > width)
    ++first;
  DrawTextW(target, spelling + first, length - first, &room, DT_SINGLELINE | DT_NOPREFIX);
}

// Turns the input panel off through the platform's panel functions. The
// panel record is written back only when it could be read, so a failed read
// never stores an empty record.
void TurnPanelOff() {
  SipShowIM(SIPF_OFF);
  SIPINFO info = {};
  info.cbSize = sizeof info;
  if (SipGetInfo(&info)) {
    info.fdwFlags = 0;
    SipSetInfo(&info);
  }
}

// The device's form of a start: the program by name, the page as its whole
// command line, and no security attributes, inheritance, environment,
// current folder (the device has none) or start record (it takes none).
void StartHelp() {
  wchar_t commandLine[MAX_PATH];
  int n = 0;
  for (; n < MAX_PATH - 1 && kHelpPage[n] != 0; ++n) commandLine[n] = kHelpPage[n];
  commandLine[n] = 0;
  PROCESS_INFORMATION process = {};
  // A failing start does nothing visible; the handles of a started browser
  // are not needed.
  if (CreateProcessW(kHelpBrowser, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process)) {
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
}

// A dragged bar goes where the stylus takes it, unless that is on the panel
// or off the screen.
void MoveBarTopLeft(HWND window, POINT topLeft) { MoveBarTo(window, BarWish{{topLeft.x, topLeft.y}, false, 0}); }

LRESULT OnBarPaint(HWND window) {
  PaintCandidateBar(window);
  return 0;
}

LRESULT OnBarButtonDown(HWND window, LPARAM lParam) {
  ClickCandidateBar(window, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
  return 0;
}

LRESULT OnBarMouseMove(HWND window, WPARAM wParam, LPARAM lParam) {
  // Signed: a captured stylus left of or above the bar gives negative points.
  if (wParam & MK_LBUTTON) {
    DragBar(window, static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam)));
  } else {
    DefWindowProcW(window, WM_MOUSEMOVE, wParam, lParam);
  }
  return 0;
}

// The bar never takes the focus from the application being typed into. A
// desktop platform would otherwise try to activate it at the stylus press
// and, failing, swallow the press.
LRESULT OnBarMouseActivate() { return MA_NOACTIVATE; }

LRESULT OnBarButtonUp(HWND window) {
  EndBarDrag(window);
  return 0;
}

// As Windows controls do, so a host or a test can measure what the bar shows.
LRESULT OnBarGetFont() { return reinterpret_cast<LRESULT>(Panel.barFont); }

}  // namespace

bool PanelRectOnScreen(PixelRect* panel) {
  if (!Panel.hwndSip || Panel.keyboardShown == 0) return false;
  RECT sip;
  if (!GetWindowRect(Panel.hwndSip, &sip)) return false;
  *panel = PixelRect{sip.left, sip.top, sip.right, sip.bottom};
  RECT host;
  HWND hostPanel = GetParent(Panel.hwndSip);
  if (hostPanel && GetWindowRect(hostPanel, &host) && host.left < host.right && host.top < host.bottom) {
    if (host.left < panel->left) panel->left = host.left;
    if (host.top < panel->top) panel->top = host.top;
    if (host.right > panel->right) panel->right = host.right;
    if (host.bottom > panel->bottom) panel->bottom = host.bottom;
  }
  return true;
}

BarPoint BarPlaceFor(const BarWish& wish, int32_t barWidth, int32_t barHeight) {
  const PixelRect screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  PixelRect panel;
  const bool havePanel = PanelRectOnScreen(&panel);
  return FinalBarPlace(wish, barWidth, barHeight, screen, havePanel ? &panel : nullptr);
}

void MoveBarTo(HWND bar, const BarWish& wish) {
  RECT rect;
  if (!bar || !GetWindowRect(bar, &rect)) return;
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  const BarPoint at = BarPlaceFor(wish, width, height);
  MoveWindow(bar, at.x, at.y, width, height, TRUE);
}

void KeepBarOffPanel() {
  RECT rect;
  if (!Panel.hwndBar || !GetWindowRect(Panel.hwndBar, &rect)) return;
  MoveBarTo(Panel.hwndBar, BarWish{{rect.left, rect.top}, false, 0});
}

HWND CreateCandidateBar(HWND owner) {
  const int32_t width = kBarWidth * DisplayScale;
  const int32_t height = kBarHeight * DisplayScale;
  // The owner is the SIP window, the keyboard the bar serves: a bar never
  // starts on it.
  const BarWish wish = {{kBarHomeX, GetSystemMetrics(SM_CYSCREEN) - kBarHomeGap}, false, 0};
  const BarPoint home = BarPlaceFor(wish, width, height);
  // Made hidden and then shown without activation: desktop platforms
  // activate a window that is visible at creation despite WS_EX_NOACTIVATE,
  // which would take the focus from the application being typed into.
  HWND bar = CreateWindowExW(kBarExStyle, kBarClassName, L"", kBarStyle & ~WS_VISIBLE, home.x, home.y, width, height,
                             owner, nullptr, Panel.moduleInstance, nullptr);
  if (!bar) return nullptr;
  if (Panel.barFont) DeleteObject(Panel.barFont);
  Panel.barFont = CreateBarFont(bar);
  ShowWindow(bar, SW_SHOWNA);
  SetCandidateLineWindow(bar);
  return bar;
}

void DestroyCandidateBar() {
  if (!Panel.hwndBar) return;
  HWND bar = Panel.hwndBar;
  SetCandidateLineWindow(nullptr);
  Panel.hwndBar = nullptr;
  Panel.barDrag.dragging = false;
  DestroyWindow(bar);
  if (Panel.barFont) DeleteObject(Panel.barFont);
  Panel.barFont = nullptr;
}

LRESULT CALLBACK BarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: return OnBarPaint(window);
    case WM_LBUTTONDOWN: return OnBarButtonDown(window, lParam);
    case WM_MOUSEMOVE: return OnBarMouseMove(window, wParam, lParam);
    case WM_LBUTTONUP: return OnBarButtonUp(window);
    case WM_MOUSEACTIVATE: return OnBarMouseActivate();
    case WM_GETFONT: return OnBarGetFont();
    case WM_DESTROY: DefWindowProcW(window, message, wParam, lParam); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

void PaintCandidateBar(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;

  // Everything is drawn off screen and copied once, so the bar does not
  // flicker while the engine repaints it after every key.
  HDC memory = CreateCompatibleDC(dc);
  HDC source = CreateCompatibleDC(dc);
  HBITMAP canvas = CreateCompatibleBitmap(dc, width, height);
  if (memory && source && canvas) {
    HGDIOBJ previous = SelectObject(memory, canvas);
    PatBlt(memory, 0, 0, width, height, WHITENESS);
    DrawBitmap(memory, source, IDB_BAR, nullptr);
    if (Panel.chinesePunct == 1) DrawFace(memory, source, IDB_FACE_CHINESE_PUNCT, kBarPunct);
    if (Panel.keyboardShown == 0) DrawFace(memory, source, IDB_FACE_KEYBOARD_HIDDEN, kBarKeyboard);
    if (Panel.chineseFace == 0) DrawFace(memory, source, IDB_FACE_ENGLISH, kBarMode);
    RECT text = client;
    InflateRect(&text, -2, -1);
    // The font the candidate line measured with, so the row is drawn as it was fitted.
    HGDIOBJ previousFont = Panel.barFont ? SelectObject(memory, Panel.barFont) : nullptr;
    DrawBarText(memory, text);
    if (Panel.barFont) SelectObject(memory, previousFont);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
  }
  if (canvas) DeleteObject(canvas);
  if (source) DeleteDC(source);
  if (memory) DeleteDC(memory);
  EndPaint(window, &ps);
}

int32_t BarButtonAt(int32_t x, int32_t y) {
  for (int32_t i = 0; i < kBarButtonCount; ++i) {
    if (InButton(i, x, y)) return i;
  }
  return -1;
}

int32_t CandidateAt(int32_t x, int32_t y) {
  int32_t count = Line.hitBoxCount;
  if (count > kHitBoxes) count = kHitBoxes;
  if (count <= 0) return -1;
  if (!(Line.hitBoxes[0].top < y && y < Line.hitBoxes[0].bottom)) return -1;
  for (int32_t i = 0; i < count; ++i) {
    if (Line.hitBoxes[i].left < x && x < Line.hitBoxes[i].right) return i;
  }
  return -1;
}

void ClickCandidateBar(HWND window, int32_t x, int32_t y) {
  if (InButton(kBarClose, x, y)) {
    ShowWindow(window, SW_HIDE);
    TurnPanelOff();
    return;
  }
  if (InButton(kBarPunct, x, y)) TogglePunctuation();
  if (InButton(kBarKeyboard, x, y)) {
    HWND hostPanel = Panel.hwndSip ? GetParent(Panel.hwndSip) : nullptr;
    if (Panel.keyboardShown == 0) {
      SetKeyboardShown(1);
      if (hostPanel) ShowWindow(hostPanel, SW_SHOW);
      KeepBarOffPanel();
    } else {
      SetKeyboardShown(0);
      if (hostPanel) ShowWindow(hostPanel, SW_HIDE);
    }
  }
  if (InButton(kBarHelp, x, y)) StartHelp();
  if (InButton(kBarMode, x, y)) {
    // Capture mode stays: captured keys now go to the application as text.
    SwitchModeWithButton();
  }
  const int32_t candidate = CandidateAt(x, y);
  if (candidate >= 0 && Panel.hwndSip) {
    SendMessageW(Panel.hwndSip, WM_COMMAND, kFirstCandidateCommand + candidate, 0);
  }
}

void DragBar(HWND window, int32_t x, int32_t y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  if (!Panel.barDrag.dragging) {
    // The first move only starts the drag; the bar stays where it is.
    Panel.barDrag.start = p;
    Panel.barDrag.last = p;
    Panel.barDrag.dragging = true;
    RECT rect;
    GetWindowRect(window, &rect);
    Panel.barDrag.offset = POINT{p.x - rect.left, p.y - rect.top};
    SetCapture(window);
  } else {
    MoveBarTopLeft(window, POINT{p.x - Panel.barDrag.offset.x, p.y - Panel.barDrag.offset.y});
    SetCapture(window);
  }
  Panel.barDrag.last = p;
}

void EndBarDrag(HWND window) {
  if (!Panel.barDrag.dragging) return;
  MoveBarTopLeft(window, POINT{Panel.barDrag.last.x - Panel.barDrag.offset.x, Panel.barDrag.last.y - Panel.barDrag.offset.y});
  Panel.barDrag.dragging = false;
  if (GetCapture() == window) ReleaseCapture();
}
