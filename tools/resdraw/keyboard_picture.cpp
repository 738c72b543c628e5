/*
 * Draws the soft keyboard from parallel tables of rectangles, strokes and labels, where index i
 * means the same entry in each. The first entry of a stroke gathers all entries with that stroke
 * into one mask, so they become a single key shape with one label; the later ones are skipped. The
 * finished picture is copied to *out only when all labels could be drawn.
 */
#include "tools/resdraw/keyboard_picture.h"

#include <vector>

#include "tools/resdraw/palette.h"

static bool SameStroke(const KeyStroke& a, const KeyStroke& b) { return a.ch == b.ch && a.vk == b.vk; }

bool DrawKeyboard(const PictureFonts& fonts, const KeyRect* rects, const KeyStroke* strokes,
                  const char* const* labels, int count, Canvas* out, std::string* error) {
  Canvas picture(kKeyboardWidth, kKeyboardHeight, palette::kPanelBackground);
  for (int i = 0; i < count; ++i) {
    bool drawnBefore = false;
    // Looks back for an equal stroke, whose first entry has already drawn this one's region.
    for (int j = 0; j < i && !drawnBefore; ++j) drawnBefore = SameStroke(strokes[j], strokes[i]);
    if (drawnBefore) continue;

    // The key's region: every entry with this stroke.
    std::vector<bool> mask(static_cast<size_t>(picture.width()) * picture.height(), false);
    // Entry i is the first with its stroke, so searching from i on finds all parts.
    int widest = i;
    for (int j = i; j < count; ++j) {
      if (!SameStroke(strokes[j], strokes[i])) continue;
      const KeyRect& r = rects[j];
      for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
          if (picture.Contains(x, y)) mask[static_cast<size_t>(y) * picture.width() + x] = true;
      // On equal widths the earlier entry stays the widest.
      if (r.width > rects[widest].width) widest = j;
    }
    Rgb face = strokes[i].ch < 32 ? palette::kControlKeyFace : palette::kKeyFace;
    DrawKeyShape(&picture, mask, face, palette::kKeyBorder, true);

    // Only the widest part's label is read, so a label given to another part of the key is not
    // drawn.
    const char* label = labels[widest];
    if (!label || !*label) continue;
    const KeyRect& r = rects[widest];
    // Keeps 2 pixels free on each side, the border and one more: a key 20 wide leaves 16 for the
    // label.
    TextBox box{r.x + 2, r.y + 2, r.width - 4, r.height - 4};
    std::string why;
    if (!DrawLabel(fonts, &picture, box, label, palette::kKeyLabel, &why)) {
      *error = "key " + std::to_string(widest) + ": " + why;
      return false;
    }
  }
  *out = picture;
  return true;
}

bool DrawKeyboard(const PictureFonts& fonts, Canvas* out, std::string* error) {
  return DrawKeyboard(fonts, kKeyRects, kKeyStrokes, kKeyLabels, kKeyCount, out, error);
}
