// Bitmap 101: the soft keyboard, drawn from the layout table that the hit
// test uses.
#pragma once

#include <string>

#include "ime/ui/keyboard_layout.h"
#include "tools/resdraw/canvas.h"
#include "tools/resdraw/drawing.h"

// Draws count keys of a layout onto a kKeyboardWidth x kKeyboardHeight
// picture of the panel background. Entries with the same stroke are one key
// (Enter's two parts make one L-shaped key), labelled once, in its widest
// part. Control keys (ch below 32) have a darker face. False with *error set
// when a label cannot be drawn.
bool DrawKeyboard(const PictureFonts& fonts, const KeyRect* rects, const KeyStroke* strokes,
                  const char* const* labels, int count, Canvas* out, std::string* error);

// The keyboard of kKeyRects, kKeyStrokes and kKeyLabels.
bool DrawKeyboard(const PictureFonts& fonts, Canvas* out, std::string* error);
