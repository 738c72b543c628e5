// Where the candidate bar may lie: wholly on the screen and clear of the input
// panel, whatever asked for the place (a new bar, caret following, a drag, the
// keyboard shown again). Every move of the bar goes through FinalBarPlace.
// Portable, so it is tested without a window.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct BarPoint {
  int32_t x;
  int32_t y;
};

// The place a path asks for, in screen pixels. Below a text line (caret
// following) the top of that line is given too: when the place below would
// meet the panel, the bar goes just above the line instead, so it covers
// neither the keys nor the text being typed.
struct BarWish {
  BarPoint wanted;      // the bar's top-left
  bool belowLine;       // wanted lies below the text line at lineTop
  int32_t lineTop;
};

// The bar's final top-left for a bar of barWidth x barHeight. panel is the
// input panel's rectangle (null while no panel is shown). In this order: the
// wanted place pulled inside the screen's edges; below a line, the place
// just above it; the lowest place above the panel; the highest below it.
// When the panel leaves no room at all, the wanted place inside the screen.
BarPoint FinalBarPlace(const BarWish& wish, int32_t barWidth, int32_t barHeight, const PixelRect& screen,
                       const PixelRect* panel);

// Whether a bar at place meets the panel (null: no panel, never).
bool BarMeetsPanel(BarPoint place, int32_t barWidth, int32_t barHeight, const PixelRect* panel);

// What caret following asks for, for a caret at (caretX, caretY) in screen
// pixels in a font of the given widest character and line height: one
// widest character right of the caret and half a line below its line.
BarWish WishBelowCaret(int32_t caretX, int32_t caretY, int32_t charWidth, int32_t lineHeight);
