// The colours of TekaCE's pictures. Tests read them to find the keys and the
// transparent parts again.
#pragma once

#include "tools/resdraw/canvas.h"

namespace palette {

// Soft keyboard (bitmap 101).
const Rgb kPanelBackground = {82, 90, 104};  // between keys and in the unused column
const Rgb kKeyFace = {242, 244, 247};
const Rgb kControlKeyFace = {212, 218, 227};  // keys whose stroke is a control key
const Rgb kKeyBorder = {112, 120, 134};
const Rgb kKeyLabel = {28, 30, 34};

// Candidate bar (bitmap 107) and its button faces (108, 109, 111).
const Rgb kBarBackground = {255, 255, 255};
const Rgb kButtonFace = {236, 240, 247};
const Rgb kButtonBorder = {146, 160, 184};
const Rgb kButtonInk = {32, 40, 56};
const Rgb kChineseInk = {196, 32, 32};
const Rgb kEnglishInk = {28, 72, 176};
const Rgb kDisabledInk = {176, 180, 188};
const Rgb kCloseInk = {184, 40, 40};

// Icons (bitmaps 180 and 181). The image lists take kTransparent as their
// mask colour: exactly these pixels become transparent, so no drawn pixel may
// have it.
const Rgb kTransparent = {128, 128, 128};
const Rgb kIconSquare = {36, 92, 190};
const Rgb kIconInk = {255, 255, 255};
const Rgb kGridKeyFace = {250, 250, 250};
const Rgb kGridKeyBorder = {52, 62, 84};

}  // namespace palette
