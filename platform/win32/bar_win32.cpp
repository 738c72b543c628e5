// The candidate bar's text room in the device build: the bar window's own
// device context, in the font a fresh context of the window has (the one the
// bar paints with). A null handle is no bar: nothing measures, no room.
#include <windows.h>

#include "platform/platform.h"

bool MeasureBarText(PlatformHandle bar, const char16_t* text, int len, int32_t* width, int32_t* height) {
  if (bar == nullptr || text == nullptr || len < 0) return false;
  HWND window = static_cast<HWND>(bar);
  HDC dc = GetDC(window);
  if (dc == nullptr) return false;
  SIZE size = {0, 0};
  BOOL ok = GetTextExtentExPointW(dc, reinterpret_cast<const wchar_t*>(text), len, 0, nullptr, nullptr, &size);
  ReleaseDC(window, dc);
  if (!ok) return false;
  *width = size.cx;
  *height = size.cy;
  return true;
}

bool GetBarTextRoom(PlatformHandle bar, PixelRect* room) {
  if (bar == nullptr) return false;
  RECT r;
  if (!GetClientRect(static_cast<HWND>(bar), &r)) return false;
  InflateRect(&r, -2, -1);
  *room = PixelRect{r.left, r.top, r.right, r.bottom};
  return true;
}

void RepaintBarArea(PlatformHandle bar, const PixelRect& area) {
  if (bar == nullptr) return;
  RECT r = {area.left, area.top, area.right, area.bottom};
  InvalidateRect(static_cast<HWND>(bar), &r, TRUE);
}
