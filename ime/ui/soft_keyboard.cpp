#include "ime/ui/soft_keyboard.h"

#include "ime/engine/module_values.h"
#include "ime/resources/resource_ids.h"
#include "ime/ui/key_dispatch.h"
#include "ime/ui/keyboard_layout.h"
#include "ime/ui/panel_state.h"

namespace {

// The character word of the release events of Up and Down: no character.
const UINT kNoCharacter = 0xFFFFFFFFu;

void SendCharEventPair(UINT vk, UINT downFlags, UINT ch) {
  UINT shift = downFlags;
  UINT character = ch;
  Panel.hostCallback->SendCharEvents(vk, downFlags, 1, &shift, &character);
  shift = kKeyStateNoChar;
  character = ch;
  Panel.hostCallback->SendCharEvents(vk, kKeyStateNoChar, 1, &shift, &character);
}

// The release of a control key as the application expects it.
void SendKeyRelease(const KeyStroke& key) {
  switch (key.vk) {
    case VK_RETURN: SendCharEventPair(VK_RETURN, kKeyStateDown, 13); break;
    case VK_TAB: SendCharEventPair(VK_TAB, kKeyStateDown, 9); break;
    case VK_UP: SendCharEventPair(VK_UP, kKeyStateDown | kKeyStateNoChar, kNoCharacter); break;
    case VK_DOWN: SendCharEventPair(VK_DOWN, kKeyStateDown | kKeyStateNoChar, kNoCharacter); break;
    default: Panel.hostCallback->SendVirtualKey(static_cast<BYTE>(key.vk & 0xFF), kKeyEventKeyUp); break;
  }
}

}  // namespace

void PaintKeyboard(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  // A keyboard bitmap that cannot be loaded is left out; the paint still ends.
  HBITMAP picture = LoadBitmapW(Panel.moduleInstance, MAKEINTRESOURCEW(IDB_KEYBOARD));
  if (dc && picture) {
    HDC memory = CreateCompatibleDC(dc);
    if (memory) {
      HGDIOBJ previous = SelectObject(memory, picture);
      BITMAP info = {};
      GetObjectW(picture, sizeof info, &info);
      RECT rect;
      GetWindowRect(window, &rect);
      StretchBlt(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top, memory, 0, 0, info.bmWidth, info.bmHeight,
                 SRCCOPY);
      SelectObject(memory, previous);
      DeleteDC(memory);
    }
  }
  if (picture) DeleteObject(picture);
  EndPaint(window, &ps);
}

int32_t HitTestKey(uint32_t x, uint32_t y) {
  // Unsigned coordinates: a point left of or above the window (captured
  // stylus) is far outside the layout rather than rounded onto its first column.
  const uint32_t px = x / static_cast<uint32_t>(DisplayScale);
  const uint32_t py = y / static_cast<uint32_t>(DisplayScale);
  for (int32_t i = 0; i < kKeyCount; ++i) {
    const KeyRect& r = kKeyRects[i];
    const uint32_t left = static_cast<uint32_t>(r.x);
    const uint32_t top = static_cast<uint32_t>(r.y);
    if (left <= px && px < left + r.width && top <= py && py < top + r.height) return i;
  }
  return -1;
}

KeyBox GetKeyRect(int32_t index) {
  const KeyRect& r = kKeyRects[index];
  return KeyBox{r.x * DisplayScale, r.y * DisplayScale, r.width * DisplayScale, r.height * DisplayScale};
}

KeyHit KeyAt(uint32_t x, uint32_t y) {
  const int32_t index = HitTestKey(x, y);
  if (index < 0) return KeyHit{nullptr, -1};
  return KeyHit{&kKeyStrokes[index], index};
}

void InvertKey(HWND window, int32_t index) {
  if (index < 0 || index >= kKeyCount) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  const KeyBox box = GetKeyRect(index);
  PatBlt(dc, box.left + 1, box.top, box.width, box.height, DSTINVERT);
  ReleaseDC(window, dc);
}

void PressKey(HWND window, uint32_t x, uint32_t y) {
  const KeyHit hit = KeyAt(x, y);
  Panel.pressedKey = hit.stroke;
  Panel.pressedIndex = hit.index;
  if (!hit.stroke) return;
  if (GetCapture() != window) {
    SetCapture(window);
    InvertKey(window, Panel.pressedIndex);
  }
  DispatchKey(*hit.stroke);
}

void EndKeyPress(HWND window) {
  const KeyStroke* held = Panel.pressedKey;
  if (!held) return;
  // Cleared first: sending may change the capture, which ends no press twice.
  Panel.pressedKey = nullptr;
  if (Panel.hostCallback && held->ch < 32) SendKeyRelease(*held);
  InvertKey(window, Panel.pressedIndex);
}

void ReleaseKey(HWND window, uint32_t, uint32_t) {
  // Wherever the stylus is lifted, on the key, another key or outside the
  // panel, the key pressed is released: a control key never stays down for
  // the application.
  EndKeyPress(window);
  ReleaseCapture();
}

void KeyCaptureLost(HWND window, HWND newCapture) {
  if (newCapture != window) EndKeyPress(window);
}
