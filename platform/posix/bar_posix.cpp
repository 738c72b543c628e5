// The candidate bar's text room in the native build: the fake bar of
// fake_bar.h. Any other handle, null included, is no bar: nothing measures,
// there is no room, and repaints are dropped.
#include "platform/posix/fake_bar.h"

namespace {

// Keeps one process-wide bar whose address doubles as its handle, so the measuring, room and
// repaint calls first compare the handle they are given with it. Tests set the client size or a
// glyph width function, and the measuring and room calls read them. Repaint areas and refused keys
// add up until they are reset.
struct FakeBar {
  int32_t clientWidth = kFakeBarClientWidth;
  int32_t clientHeight = kFakeBarClientHeight;
  int32_t (*glyphWidth)(char16_t) = nullptr;
  std::vector<PixelRect> repaints;
  int refusedKeys = 0;
};

// Built on first use, so a call from another file's static initializer already finds it ready.
FakeBar& TheBar() {
  static FakeBar bar;
  return bar;
}

bool IsFakeBar(PlatformHandle bar) { return bar != nullptr && bar == FakeBarWindow(); }

}  // namespace

PlatformHandle FakeBarWindow() { return static_cast<PlatformHandle>(&TheBar()); }

void ResetFakeBar() {
  TheBar().clientWidth = kFakeBarClientWidth;
  TheBar().clientHeight = kFakeBarClientHeight;
  TheBar().glyphWidth = nullptr;
  TheBar().repaints.clear();
  TheBar().refusedKeys = 0;
}

void SetFakeBarGlyphWidth(int32_t (*width)(char16_t unit)) { TheBar().glyphWidth = width; }

void SetFakeBarClientSize(int32_t width, int32_t height) {
  TheBar().clientWidth = width;
  TheBar().clientHeight = height;
}

const std::vector<PixelRect>& FakeBarRepaints() { return TheBar().repaints; }

void ClearFakeBarRepaints() { TheBar().repaints.clear(); }

int FakeRefusedKeySignals() { return TheBar().refusedKeys; }

void SignalRefusedKey() { ++TheBar().refusedKeys; }

bool MeasureBarText(PlatformHandle bar, const char16_t* text, int len, int32_t* width, int32_t* height) {
  if (!IsFakeBar(bar) || text == nullptr || len < 0) return false;
  int32_t w = 0;
  int32_t (*glyphWidth)(char16_t) = TheBar().glyphWidth;
  // A set width function wins over the fixed widths. Without one, two Latin letters and one
  // Chinese character give 6 + 6 + 12 = 24.
  for (int i = 0; i < len; ++i) w += glyphWidth != nullptr ? glyphWidth(text[i]) : text[i] < 0x80 ? kFakeNarrowGlyph : kFakeWideGlyph;
  *width = w;
  *height = kFakeGlyphHeight;
  return true;
}

bool GetBarTextRoom(PlatformHandle bar, PixelRect* room) {
  // At the default 200 x 32 client area the room is {2, 1, 198, 31}.
  if (!IsFakeBar(bar)) return false;
  *room = PixelRect{2, 1, TheBar().clientWidth - 2, TheBar().clientHeight - 1};
  return true;
}

void RepaintBarArea(PlatformHandle bar, const PixelRect& area) {
  if (IsFakeBar(bar)) TheBar().repaints.push_back(area);
}
