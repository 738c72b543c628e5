#include "device/device_window.h"

#include <commctrl.h>

#include "device/device_font.h"
#include "device/focus_guard.h"
#include "device/panel_host.h"

namespace {

const wchar_t kDeviceClass[] = L"TekaDevice";
const wchar_t kPanelClass[] = L"TekaSipHost";
const wchar_t kAppTitle[] = L"记事本";
const int kEditId = 100;

const COLORREF kStripColour = RGB(0, 84, 166);
const COLORREF kStripText = RGB(255, 255, 255);
const COLORREF kPanelColour = RGB(192, 192, 192);

void PaintStripButton(HDC dc, StripButton button) {
  RECT r = Device.layout.buttons[button];
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  if (button == kStripPanel) {
    HIMAGELIST images = static_cast<HIMAGELIST>(PanelImageList());
    if (images != nullptr) {
      int size = 16;
      ImageList_Draw(images, 0, dc, (r.left + r.right - size) / 2, (r.top + r.bottom - size) / 2, ILD_NORMAL);
      return;
    }
  }
  const wchar_t* text = button == kStripOptions ? L"选项" : button == kStripPanel ? L"键盘" : L"×";
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void OnPaintDevice(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  HBRUSH strip = CreateSolidBrush(kStripColour);
  FillRect(dc, &Device.layout.strip, strip);
  DeleteObject(strip);
  HGDIOBJ oldFont = SelectObject(dc, Device.stripFont);
  for (int i = 0; i < kStripButtonCount; ++i) PaintStripButton(dc, static_cast<StripButton>(i));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kStripText);
  DrawTextW(dc, kAppTitle, -1, &Device.layout.title, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dc, oldFont);
  EndPaint(window, &paint);
}

// A press on the strip acts at once; the strip never takes the focus.
void OnStripPress(int x, int y) {
  switch (HitTestStrip(Device.layout, x, y)) {
    case kStripOptions: OpenOptionsDialog(); break;
    case kStripPanel: ShowPanel(!PanelShown()); break;
    case kStripExit: DestroyWindow(Device.main); break;
    default: break;
  }
}

LRESULT CALLBACK DeviceWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaintDevice(window);
      return 0;
    case WM_LBUTTONDOWN:
      OnStripPress(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    case WM_ACTIVATE:
      // Whatever was activated in between, typing goes on in the note box.
      if (LOWORD(wParam) != WA_INACTIVE && Device.edit != nullptr) SetFocus(Device.edit);
      // Activated anew, the device window was raised over the topmost
      // windows (the candidate bar); on the handheld they stay on top.
      if (LOWORD(wParam) != WA_INACTIVE) RestackTopmostWindows();
      if (LOWORD(wParam) == WA_INACTIVE && TakesActivationBack(reinterpret_cast<HWND>(lParam))) {
        PostMessageW(window, WM_DEVICE_REACTIVATE, 0, 0);
      }
      return 0;
    case WM_DEVICE_REACTIVATE:
      SetActiveWindow(window);
      SetFocus(Device.edit);
      return 0;
    case WM_SETFOCUS:
      if (Device.edit != nullptr) SetFocus(Device.edit);
      return 0;
    case WM_DEVICE_SIP_SHOW:
      ShowPanel(wParam != 0);
      return 0;
    case WM_DEVICE_RELAYOUT:
      LayoutDevice();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK PanelWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(window, &r);
      HBRUSH brush = CreateSolidBrush(kPanelColour);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
      DeleteObject(brush);
      return 1;
    }
    case WM_SHOWWINDOW:
      if (Device.main != nullptr) PostMessageW(Device.main, WM_DEVICE_RELAYOUT, 0, 0);
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSW device = {};
  device.lpfnWndProc = DeviceWndProc;
  device.hInstance = instance;
  device.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  device.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  device.lpszClassName = kDeviceClass;
  WNDCLASSW panel = {};
  panel.lpfnWndProc = PanelWndProc;
  panel.hInstance = instance;
  panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  panel.lpszClassName = kPanelClass;
  return RegisterClassW(&device) != 0 && RegisterClassW(&panel) != 0;
}

}  // namespace

bool CreateDeviceWindows(HINSTANCE instance, int width, int height, int scale) {
  Device.instance = instance;
  Device.width = width;
  Device.height = height;
  Device.scale = scale;
  if (!RegisterClasses(instance)) return false;
  Device.font = CreateFontW(-12 * scale, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kDeviceFontFace);
  Device.stripFont = CreateFontW(-11 * scale, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                 kDeviceFontFace);
  Device.main = CreateWindowExW(0, kDeviceClass, kAppTitle, WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height, nullptr,
                                nullptr, instance, nullptr);
  if (Device.main == nullptr) return false;
  Device.edit = CreateWindowExW(0, L"EDIT", L"",
                                WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                                0, kStripHeight * scale, width, height - kStripHeight * scale, Device.main,
                                reinterpret_cast<HMENU>(kEditId), instance, nullptr);
  Device.panel = CreateWindowExW(0, kPanelClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, Device.main, nullptr,
                                 instance, nullptr);
  if (Device.edit == nullptr || Device.panel == nullptr) return false;
  SendMessageW(Device.edit, WM_SETFONT, reinterpret_cast<WPARAM>(Device.font), FALSE);
  LayoutDevice();
  ShowWindow(Device.main, SW_SHOW);
  UpdateWindow(Device.main);
  SetForegroundWindow(Device.main);
  SetFocus(Device.edit);
  return true;
}

void DestroyDeviceWindows() {
  if (Device.main != nullptr && IsWindow(Device.main)) DestroyWindow(Device.main);
  Device.main = Device.edit = Device.panel = nullptr;
  if (Device.font != nullptr) DeleteObject(Device.font);
  if (Device.stripFont != nullptr) DeleteObject(Device.stripFont);
  Device.font = Device.stripFont = nullptr;
}

void LayoutDevice() {
  if (Device.main == nullptr) return;
  RECT sip = PanelRect();
  POINT origin = {0, 0};
  ClientToScreen(Device.main, &origin);
  OffsetRect(&sip, -origin.x, -origin.y);
  bool shown = Device.panel != nullptr && IsWindowVisible(Device.panel);
  ComputeDeviceLayout(Device.width, Device.height, Device.scale, sip, shown, &Device.layout);
  const RECT& e = Device.layout.edit;
  MoveWindow(Device.edit, e.left, e.top, e.right - e.left, e.bottom - e.top, TRUE);
  RECT p = sip;
  MoveWindow(Device.panel, p.left, p.top, p.right - p.left, p.bottom - p.top, TRUE);
  InvalidateRect(Device.main, &Device.layout.strip, TRUE);
}

int ReadNoteText(wchar_t* out, int capacity) {
  if (capacity < 1) return 0;
  out[0] = 0;
  if (Device.edit == nullptr) return 0;
  int length = GetWindowTextLengthW(Device.edit);
  wchar_t* raw = new wchar_t[length + 1];
  GetWindowTextW(Device.edit, raw, length + 1);
  int n = 0;
  for (int i = 0; raw[i] && n < capacity - 1; ++i) {
    if (raw[i] == L'\r' && raw[i + 1] == L'\n') continue;  // the box stores line breaks as CR LF
    out[n++] = raw[i];
  }
  out[n] = 0;
  delete[] raw;
  return n;
}

void ClearNote() {
  if (Device.edit != nullptr) SetWindowTextW(Device.edit, L"");
}

int DisplayScaleOfScreen() {
  int scale = GetSystemMetrics(SM_CXSCREEN) / 240;
  return scale < 1 ? 1 : scale;
}
