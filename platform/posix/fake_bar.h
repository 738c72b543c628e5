// The native build's candidate bar: no window, a client area of a size that
// tests can set and a record of the repaints asked for. Text is measured with
// fixed glyph widths: kFakeNarrowGlyph pixels for a unit below 0x80,
// kFakeWideGlyph for any other, kFakeGlyphHeight high.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

const int32_t kFakeNarrowGlyph = 6;
const int32_t kFakeWideGlyph = 12;
const int32_t kFakeGlyphHeight = 12;
// The client area of the real bar at display scale 1 (a 202 x 34 window
// with a one-pixel border).
const int32_t kFakeBarClientWidth = 200;
const int32_t kFakeBarClientHeight = 32;

// The one fake bar, as the handle the candidate line measures through.
PlatformHandle FakeBarWindow();
// Back to the default client size and glyph widths, with no repaints recorded.
void ResetFakeBar();
// Measures text with width(unit) pixels a unit instead of the fixed widths
// (null: the fixed widths again); the tools use the device bar's widths.
void SetFakeBarGlyphWidth(int32_t (*width)(char16_t unit));
void SetFakeBarClientSize(int32_t width, int32_t height);
// The areas asked to be repainted since the last reset or clear, in order.
const std::vector<PixelRect>& FakeBarRepaints();
void ClearFakeBarRepaints();
// How many keys were signalled as refused since the last reset.
int FakeRefusedKeySignals();
