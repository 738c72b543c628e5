// The candidate bar's width rule at display scale 1. The bar measures and
// draws its row in the font of a fresh device context; on the device that
// font gives a digit 11 pixels, the full stop and the semicolon 6, another
// ASCII character 10 (letters differ a little; candidates hold almost none)
// and a Chinese character, or any other unit from U+0080 on, 17. Its text
// room is 196 pixels wide, so `shi` shows five candidates.
#pragma once

#include <cstdint>

inline int32_t DeviceBarGlyphWidth(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return 11;
  if (unit == u'.' || unit == u';') return 6;
  if (unit < 0x80) return 10;
  return 17;
}
