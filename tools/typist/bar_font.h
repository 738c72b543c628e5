// The candidate bar's width rule at display scale 1. The bar measures and
// draws its row in one font whose cells fill half its 30-pixel text height
// (platform/win32/bar_font.h); on the device that font gives a digit 7
// pixels, the full stop and the semicolon 3, a Chinese character, or any
// other unit from U+0080 on, 13, and a letter about 7 (letters differ a
// little; candidates hold almost none). Its text room is 196 pixels wide, so
// `shi` shows eight candidates and `nihao` three words of two characters.
#pragma once

#include <cstdint>

inline int32_t DeviceBarGlyphWidth(char16_t unit) {
  if (unit >= u'0' && unit <= u'9') return 7;
  if (unit == u'.' || unit == u';') return 3;
  if (unit < 0x80) return 7;
  return 13;
}
