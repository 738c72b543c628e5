/*
 * Turns stylus moves, taps and key combinations into SendInput events for the simulated screen.
 * Moves, presses, lifts and combinations pump this thread's messages after their input, so a
 * caller continues only after that wait. A tap runs move, press and lift in that order, and the
 * press lands wherever the pointer then stands.
 */
#include "device/input_inject.h"

#include "device/pump.h"

namespace {

const DWORD kSettleMs = 40;    // quiet time after each input event
const DWORD kSettleLimit = 2000;

void SendKey(WORD vk, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  // These keys share scan codes with the numeric keypad; the extended flag marks them as the
  // separate navigation keys.
  if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_DELETE || vk == VK_HOME ||
      vk == VK_END) {
    input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
  }
  SendInput(1, &input, sizeof(input));
}

void SendButton(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof(input));
}

}  // namespace

bool MoveStylus(int x, int y) {
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  // The smallest value that maps back onto the pixel, whether the platform
  // scales by 65536 or 65535 and rounds down.
  input.mi.dx = (x * 65536 + width - 1) / width;
  // With height 320, y = 101 gives 20685, which maps back to 101; plain truncation would give
  // 20684 and land on 100.
  input.mi.dy = (y * 65536 + height - 1) / height;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(input));
  PumpUntilQuiet(kSettleMs, kSettleLimit);
  POINT at;
  if (GetCursorPos(&at) && at.x == x && at.y == y) return true;
  // Rounding differs between platforms: place the pointer directly.
  SetCursorPos(x, y);
  PumpUntilQuiet(kSettleMs, kSettleLimit);
  return GetCursorPos(&at) && at.x == x && at.y == y;
}

void PressStylus() {
  SendButton(MOUSEEVENTF_LEFTDOWN);
  PumpUntilQuiet(kSettleMs, kSettleLimit);
}

void LiftStylus() {
  SendButton(MOUSEEVENTF_LEFTUP);
  PumpUntilQuiet(kSettleMs, kSettleLimit);
}

bool TapScreen(int x, int y) {
  // A pointer that missed its pixel must not press, or the tap would hit something else.
  if (!MoveStylus(x, y)) return false;
  PressStylus();
  LiftStylus();
  return true;
}

void TypeCombo(const KeyCombo& combo) {
  if (combo.modifiers & kModCtrl) SendKey(VK_CONTROL, false);
  if (combo.modifiers & kModShift) SendKey(VK_SHIFT, false);
  if (combo.modifiers & kModAlt) SendKey(VK_MENU, false);
  SendKey(combo.vk, false);
  // Pumps while the modifiers are still down, before any key is released.
  PumpUntilQuiet(kSettleMs, kSettleLimit);
  SendKey(combo.vk, true);
  if (combo.modifiers & kModAlt) SendKey(VK_MENU, true);
  if (combo.modifiers & kModShift) SendKey(VK_SHIFT, true);
  if (combo.modifiers & kModCtrl) SendKey(VK_CONTROL, true);
  PumpUntilQuiet(kSettleMs, kSettleLimit);
}
