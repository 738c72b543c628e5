/*
 * Draws and lays out the handheld's shell: a title strip with buttons and the panel window, with
 * the note application's window, from another process, placed over the rest. Painting, hit-testing
 * and layout share the Device record, so LayoutDevice must have filled Device.layout before the
 * strip is drawn or pressed. Requests to show the panel or lay out again come as posted messages
 * to DeviceWndProc, which calls ShowPanel or LayoutDevice. CreateDeviceWindows must come first,
 * and DestroyDeviceWindows ends the note application before it clears the record.
 */
#include "device/device_window.h"

#include <commctrl.h>

#include "device/device_font.h"
#include "device/focus_guard.h"
#include "device/note_messages.h"
#include "device/note_process.h"
#include "device/panel_host.h"

namespace {

const wchar_t kDeviceClass[] = L"TekaDevice";
const wchar_t kPanelClass[] = L"TekaSipHost";
const wchar_t kAppTitle[] = L"记事本";

const COLORREF kStripText = RGB(255, 255, 255);
const COLORREF kPanelColour = RGB(192, 192, 192);

// Options and exit are drawn as text; the panel button uses image 0 of the panel's image list and
// falls back to its caption when there is no list.
void PaintStripButton(HDC dc, StripButton button) {
  RECT r = Device.layout.buttons[button];
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  if (button == kStripPanel) {
    HIMAGELIST images = static_cast<HIMAGELIST>(PanelImageList());
    if (images != nullptr) {
      int size = 16;
      // Centres the 16-pixel image from the sum of the edges: a button from 200 to 220 gives (420
      // - 16) / 2 = 202.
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
    // Destroying the window leads through WM_DESTROY to PostQuitMessage, which ends the message
    // loop.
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
      // The shell's window activated after all (a dialog it owned closed):
      // typing goes on in the application.
      if (LOWORD(wParam) != WA_INACTIVE) PostMessageW(window, WM_DEVICE_REACTIVATE, 0, 0);
      return 0;
    case WM_DEVICE_REACTIVATE:
      FocusNote();
      return 0;
    case WM_DEVICE_NOTE_ACTIVE:
      // Activated anew, the application's window was raised over the
      // topmost windows (the candidate bar); on the handheld they stay on top.
      RestackTopmostWindows();
      return 0;
    case WM_MOUSEACTIVATE:
      // The press is still delivered as WM_LBUTTONDOWN; only the activation is refused, so the
      // strip works while the note keeps the focus.
      return MA_NOACTIVATE;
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
      // This message comes before the visibility changes, and LayoutDevice reads IsWindowVisible,
      // so the layout is posted for later rather than done here.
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
  // A negative height asks for the character height without internal leading: 11 pixels at scale
  // 1, 22 at scale 2.
  Device.stripFont = CreateFontW(-11 * scale, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                 kDeviceFontFace);
  Device.main = CreateWindowExW(WS_EX_NOACTIVATE, kDeviceClass, kAppTitle, WS_POPUP | WS_CLIPCHILDREN, 0, 0, width,
                                height, nullptr, nullptr, instance, nullptr);
  if (Device.main == nullptr) return false;
  Device.panel = CreateWindowExW(0, kPanelClass, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, Device.main, nullptr,
                                 instance, nullptr);
  if (Device.panel == nullptr) return false;
  // NoteRect below reads Device.layout, so this first layout must come before StartNoteApp. The
  // main window is still hidden, so the panel counts as not shown.
  LayoutDevice();
  ShowWindow(Device.main, SW_SHOWNOACTIVATE);
  UpdateWindow(Device.main);
  // The application, in a process of its own, over the rest of the screen.
  if (!StartNoteApp(Device.main, NoteRect(), scale)) return false;
  Device.edit = NoteEdit();
  FocusNote();
  return true;
}

void DestroyDeviceWindows() {
  StopNoteApp();
  // The exit button may already have destroyed the window, hence IsWindow. The panel goes with its
  // parent; the note box belongs to the other process, so its handle is only forgotten.
  if (Device.main != nullptr && IsWindow(Device.main)) DestroyWindow(Device.main);
  Device.main = Device.edit = Device.panel = nullptr;
  if (Device.stripFont != nullptr) DeleteObject(Device.stripFont);
  Device.stripFont = nullptr;
}

void LayoutDevice() {
  if (Device.main == nullptr) return;
  RECT sip = PanelRect();
  POINT origin = {0, 0};
  ClientToScreen(Device.main, &origin);
  // PanelRect is in screen coordinates, the layout in those of the device window: with the window
  // at (10, 20), a panel at (10, 220) becomes (0, 200).
  OffsetRect(&sip, -origin.x, -origin.y);
  bool shown = Device.panel != nullptr && IsWindowVisible(Device.panel);
  ComputeDeviceLayout(Device.width, Device.height, Device.scale, sip, shown, &Device.layout);
  if (NoteWindow() != nullptr) {
    const RECT e = NoteRect();
    PlaceNoteApp(e);
  }
  RECT p = sip;
  MoveWindow(Device.panel, p.left, p.top, p.right - p.left, p.bottom - p.top, TRUE);
  InvalidateRect(Device.main, &Device.layout.strip, TRUE);
}

RECT NoteRect() {
  RECT e = Device.layout.edit;
  POINT origin = {0, 0};
  if (Device.main != nullptr) ClientToScreen(Device.main, &origin);
  OffsetRect(&e, origin.x, origin.y);
  return e;
}

int DisplayScaleOfScreen() {
  // The remainder is dropped: 480 pixels give 2 and 320 give 1. Under 240 the quotient is 0 and is
  // raised to 1.
  int scale = GetSystemMetrics(SM_CXSCREEN) / 240;
  return scale < 1 ? 1 : scale;
}
