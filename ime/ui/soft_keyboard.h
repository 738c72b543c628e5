// The soft keyboard on the SIP window: its picture, the hit test of the
// stylus against the layout table, the pressed look and what a press and a
// release send.
#pragma once

#include <windows.h>

#include <cstdint>

#include "ime/ui/key_stroke.h"

// A key's rectangle in the window's client pixels.
struct KeyBox {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};

// The key at a point: its entry of kKeyStrokes and its index, or a null
// stroke and index -1.
struct KeyHit {
  const KeyStroke* stroke;
  int32_t index;
};

// The SIP window's WM_PAINT: the keyboard bitmap stretched over the window.
void PaintKeyboard(HWND window);
// Index 0 ... 60 of the key at a client point, or -1.
int32_t HitTestKey(uint32_t x, uint32_t y);
KeyBox GetKeyRect(int32_t index);
KeyHit KeyAt(uint32_t x, uint32_t y);
// Inverts the key's rectangle shifted one pixel right; inverting twice
// restores the picture. Nothing for a negative index.
void InvertKey(HWND window, int32_t index);
// WM_LBUTTONDOWN: the key acts at the press.
void PressKey(HWND window, uint32_t x, uint32_t y);
// WM_LBUTTONUP: ends the press wherever the stylus is lifted.
void ReleaseKey(HWND window, uint32_t x, uint32_t y);
// WM_CAPTURECHANGED: the stylus capture went to newCapture (null: to none);
// a press still held ends as if the stylus were lifted.
void KeyCaptureLost(HWND window, HWND newCapture);
// Ends the press of the key held down, if any: a control key's release is
// sent, the pressed look goes and no key is held afterwards.
void EndKeyPress(HWND window);
