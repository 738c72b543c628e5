/*
 * Copies pixels from a device context into a Picture and writes pictures to disk as PNG.
 * CaptureScreen and PictureOfBitmap each prepare a source context and leave the copying to
 * ReadPixels, which blits into a temporary DIB and repacks its rows. SavePng takes the finished
 * Picture through EncodePng.
 */
#include "device/screen_capture.h"

#include "device/png_writer.h"

namespace {

// Reads a 24-bit top-down copy of what is selected in source.
bool ReadPixels(HDC source, int x, int y, int width, int height, Picture* picture) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, matching the row order of Picture.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib == nullptr || bits == nullptr) return false;
  HDC memory = CreateCompatibleDC(source);
  HGDIOBJ old = SelectObject(memory, dib);
  bool copied = BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY) != FALSE;
  // GDI may batch drawing calls, so the blit has to be finished before the bits are read directly.
  GdiFlush();
  if (copied) {
    picture->width = width;
    picture->height = height;
    picture->rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    const uint8_t* rows = static_cast<const uint8_t*>(bits);
    // DIB rows are padded to a multiple of 4 bytes while Picture rows are not: at width 5, 15
    // bytes of pixels take a stride of 16.
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    for (int row = 0; row < height; ++row) {
      const uint8_t* from = rows + row * stride;
      uint8_t* to = picture->rgb.data() + static_cast<size_t>(row) * width * 3;
      for (int col = 0; col < width; ++col) {
        to[col * 3] = from[col * 3 + 2];  // the DIB holds blue, green, red
        to[col * 3 + 1] = from[col * 3 + 1];
        to[col * 3 + 2] = from[col * 3];
      }
    }
  }
  // The DIB must be deselected before it can be deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
  return copied;
}

}  // namespace

bool CaptureScreen(Picture* picture) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  bool ok = ReadPixels(screen, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), picture);
  ReleaseDC(nullptr, screen);
  return ok;
}

// The bitmap must not be selected into another device context during the call, because GDI allows
// it in only one at a time.
bool PictureOfBitmap(HBITMAP bitmap, Picture* picture) {
  BITMAP shape;
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof(shape), &shape) == 0) return false;
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(source, bitmap);
  bool ok = ReadPixels(source, 0, 0, shape.bmWidth, shape.bmHeight, picture);
  SelectObject(source, old);
  DeleteDC(source);
  ReleaseDC(nullptr, screen);
  return ok;
}

bool SavePng(const Picture& picture, const wchar_t* path) {
  std::vector<uint8_t> png = EncodePng(picture.rgb.data(), picture.rgb.size(), picture.width, picture.height);
  // An empty result returns before CREATE_ALWAYS can truncate an existing file.
  if (png.empty()) return false;
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // A short write counts as failure too; the partial file is left in place.
  bool ok = WriteFile(file, png.data(), static_cast<DWORD>(png.size()), &written, nullptr) && written == png.size();
  CloseHandle(file);
  return ok;
}
