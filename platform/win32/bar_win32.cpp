// The candidate bar's text room in the device build: the bar window's own
// device context with the bar's font (the one the bar paints with). A null
// handle is no bar: nothing measures, no room.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/bar_font.h"

namespace {

// The text room is the client area less 1 pixel at the top and the bottom.
const int kRoomMarginY = 1;
const int kTextRows = 2;
const wchar_t kBarFontFace[] = L"Tahoma";

}  // namespace

HFONT CreateBarFont(HWND bar) {
  RECT client;
  if (bar == nullptr || !GetClientRect(bar, &client)) return nullptr;
  const int room = client.bottom - client.top - 2 * kRoomMarginY;
  if (room < kTextRows) return nullptr;
  LOGFONTW font = {};
  font.lfHeight = room / kTextRows;  // positive: the cell height, descenders included
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  font.lfQuality = DEFAULT_QUALITY;
  font.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
  for (int i = 0; i < LF_FACESIZE - 1 && kBarFontFace[i]; ++i) font.lfFaceName[i] = kBarFontFace[i];
  return CreateFontIndirectW(&font);
}

bool MeasureBarText(PlatformHandle bar, const char16_t* text, int len, int32_t* width, int32_t* height) {
  if (bar == nullptr || text == nullptr || len < 0) return false;
  HWND window = static_cast<HWND>(bar);
  HDC dc = GetDC(window);
  if (dc == nullptr) return false;
  // The font the bar paints with, as it answers WM_GETFONT; one of the same
  // making for a bar that has none.
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  const bool own = font == nullptr;
  if (own) font = CreateBarFont(window);
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  SIZE size = {0, 0};
  BOOL ok = GetTextExtentExPointW(dc, reinterpret_cast<const wchar_t*>(text), len, 0, nullptr, nullptr, &size);
  if (font) SelectObject(dc, previous);
  if (own && font) DeleteObject(font);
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
  InflateRect(&r, -2, -kRoomMarginY);
  *room = PixelRect{r.left, r.top, r.right, r.bottom};
  return true;
}

void RepaintBarArea(PlatformHandle bar, const PixelRect& area) {
  if (bar == nullptr) return;
  RECT r = {area.left, area.top, area.right, area.bottom};
  InvalidateRect(static_cast<HWND>(bar), &r, TRUE);
}

void SignalRefusedKey() { MessageBeep(MB_OK); }
