/*
 * Computes the rectangles of the strip, its buttons, the title, the note box and the panel, and
 * finds the button under a point. Painting and clicks agree as long as both use the same
 * DeviceLayout. The order of kButtonLayout must follow StripButton, since the enum values index
 * it.
 */
#include "device/screen_layout.h"

namespace {

// Unscaled button places in the 240-pixel-wide strip: options on the left,
// panel and exit on the right.
const RECT kButtonLayout[kStripButtonCount] = {
    {2, 2, 38, 18},     // options "选项"
    {196, 2, 220, 18},  // panel button (the input method's icon)
    {222, 2, 238, 18},  // exit "×"
};

RECT Scaled(const RECT& r, int scale) { return {r.left * scale, r.top * scale, r.right * scale, r.bottom * scale}; }

}  // namespace

void ComputeDeviceLayout(int width, int height, int scale, const RECT& sipRect, bool panelShown,
                         DeviceLayout* layout) {
  if (scale < 1) scale = 1;
  int stripBottom = kStripHeight * scale;
  layout->strip = {0, 0, width, stripBottom};
  for (int i = 0; i < kStripButtonCount; ++i) layout->buttons[i] = Scaled(kButtonLayout[i], scale);
  // The title fills the gap between the options and panel buttons: x 42 to 194 at scale 1, 84 to
  // 388 at scale 2.
  layout->title = {kButtonLayout[kStripOptions].right * scale + 4 * scale, 0,
                   kButtonLayout[kStripPanel].left * scale - 2 * scale, stripBottom};
  int editBottom = height;
  // A shown panel with an empty or inverted height is treated as hidden.
  if (panelShown && sipRect.bottom > sipRect.top) {
    layout->panel = sipRect;
    if (sipRect.top < editBottom) editBottom = sipRect.top;
  } else {
    layout->panel = {0, 0, 0, 0};
  }
  // A panel reaching into the strip leaves the note box with zero height, not a negative one.
  if (editBottom < stripBottom) editBottom = stripBottom;
  layout->edit = {0, stripBottom, width, editBottom};
}

StripButton HitTestStrip(const DeviceLayout& layout, int x, int y) {
  for (int i = 0; i < kStripButtonCount; ++i) {
    const RECT& r = layout.buttons[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<StripButton>(i);
  }
  return kStripNone;
}
