/*
 * Computes bar positions by integer arithmetic alone: a wish is clamped to the screen, then tested
 * against the panel, and only an overlap starts the search for another place. Right and bottom
 * edges are exclusive, so rectangles that merely touch do not meet. The fallbacks change y and
 * keep the clamped x.
 */
#include "ime/ui/bar_place.h"

namespace {

// lo when the span does not fit between lo and hi.
int32_t Inside(int32_t at, int32_t size, int32_t lo, int32_t hi) {
  if (at > hi - size) at = hi - size;
  // The low edge is applied last and so wins: size 300 between 0 and 240 gives -60, then 0.
  if (at < lo) at = lo;
  return at;
}

bool OnScreen(int32_t y, int32_t barHeight, const PixelRect& screen) {
  return y >= screen.top && y + barHeight <= screen.bottom;
}

}  // namespace

bool BarMeetsPanel(BarPoint place, int32_t barWidth, int32_t barHeight, const PixelRect* panel) {
  if (panel == nullptr || panel->left >= panel->right || panel->top >= panel->bottom) return false;
  return place.x < panel->right && panel->left < place.x + barWidth && place.y < panel->bottom &&
         panel->top < place.y + barHeight;
}

BarPoint FinalBarPlace(const BarWish& wish, int32_t barWidth, int32_t barHeight, const PixelRect& screen,
                       const PixelRect* panel) {
  BarPoint at;
  at.x = Inside(wish.wanted.x, barWidth, screen.left, screen.right);
  at.y = Inside(wish.wanted.y, barHeight, screen.top, screen.bottom);
  if (!BarMeetsPanel(at, barWidth, barHeight, panel)) return at;
  const BarPoint wanted = at;

  if (wish.belowLine) {
    at.y = wish.lineTop - barHeight;
    if (OnScreen(at.y, barHeight, screen) && !BarMeetsPanel(at, barWidth, barHeight, panel)) return at;
  }
  at.y = panel->top - barHeight;
  if (OnScreen(at.y, barHeight, screen)) return at;
  at.y = panel->bottom;
  if (OnScreen(at.y, barHeight, screen)) return at;
  return wanted;
}

BarWish WishBelowCaret(int32_t caretX, int32_t caretY, int32_t charWidth, int32_t lineHeight) {
  BarWish wish;
  wish.wanted.x = caretX + charWidth;
  wish.wanted.y = caretY + (3 * lineHeight) / 2;
  wish.belowLine = true;
  wish.lineTop = caretY;
  return wish;
}
