// The stand-in coredll.dll's hotkeys. The device's RegisterHotKey takes the
// modifier MOD_KEYUP: the key's press and its release both post WM_HOTKEY,
// the release with MOD_KEYUP among the reported modifiers. The desktop has
// no such modifier, and a hotkey of a modifier key alone (Shift) does not
// fire there as the device's does. So a hotkey registered with MOD_KEYUP is
// kept here and served by a low-level keyboard hook of the registering
// thread, which posts the device's two messages; the desktop holds the key's
// plain form beside it, so another window still cannot register the key.
// Every other hotkey goes to the desktop unchanged.
//
// A modifier key (Shift, Ctrl, Alt) passes on to the desktop after its
// messages are posted, so that the desktop's own hotkeys of shifted keys
// see it held, as the device's do; any other key served here is swallowed,
// as a hotkey's key is on the device.
#include <windows.h>

#include "platform/device/core_api.h"

namespace {

struct KeyUpHotkey {
  HWND window;  // null: a free slot
  int id;
  UINT modifiers;  // without MOD_KEYUP
  UINT vk;
  bool down;  // the press was reported, the release not yet
};

const int kKeyUpHotkeys = 16;
KeyUpHotkey KeyUpHotkeys[kKeyUpHotkeys] = {};
HHOOK Hook = nullptr;

const UINT kDesktopModifiers = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

bool Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

bool IsModifierKey(UINT vk) {
  switch (vk) {
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT:
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL:
    case VK_MENU: case VK_LMENU: case VK_RMENU:
      return true;
    default:
      return false;
  }
}

// The key a registration names for a key of the event: the left and right
// modifier keys are the device's one key.
UINT GenericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

// The modifiers held besides the key itself. In the hook the key state does
// not yet show the event being handled.
UINT HeldModifiers(UINT key) {
  UINT held = 0;
  if (key != VK_SHIFT && Held(VK_SHIFT)) held |= MOD_SHIFT;
  if (key != VK_CONTROL && Held(VK_CONTROL)) held |= MOD_CONTROL;
  if (key != VK_MENU && Held(VK_MENU)) held |= MOD_ALT;
  return held;
}

bool AnyRegistered() {
  for (const KeyUpHotkey& k : KeyUpHotkeys) {
    if (k.window != nullptr) return true;
  }
  return false;
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code != HC_ACTION) return CallNextHookEx(Hook, code, wParam, lParam);
  const KBDLLHOOKSTRUCT* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  const bool up = wParam == WM_KEYUP || wParam == WM_SYSKEYUP;
  const UINT key = GenericKey(event->vkCode);
  bool swallow = false;
  for (KeyUpHotkey& k : KeyUpHotkeys) {
    if (k.window == nullptr || k.vk != key) continue;
    if (!IsWindow(k.window)) {
      k.window = nullptr;  // its window went without giving the key up
      continue;
    }
    if (!up) {
      // The press once, not its repeats, and only with the registered modifiers.
      if (k.down || HeldModifiers(key) != k.modifiers) continue;
      k.down = true;
      PostMessageW(k.window, WM_HOTKEY, k.id, MAKELPARAM(k.modifiers, k.vk));
    } else {
      if (!k.down) continue;
      k.down = false;
      PostMessageW(k.window, WM_HOTKEY, k.id, MAKELPARAM(k.modifiers | kModKeyUp, k.vk));
    }
    swallow = !IsModifierKey(key);
  }
  if (swallow) return 1;
  return CallNextHookEx(Hook, code, wParam, lParam);
}

KeyUpHotkey* Find(HWND window, int id) {
  for (KeyUpHotkey& k : KeyUpHotkeys) {
    if (k.window == window && k.id == id) return &k;
  }
  return nullptr;
}

void Forget(HWND window, int id) {
  if (KeyUpHotkey* k = Find(window, id)) k->window = nullptr;
  if (Hook != nullptr && !AnyRegistered()) {
    UnhookWindowsHookEx(Hook);
    Hook = nullptr;
  }
}

}  // namespace

extern "C" BOOL WINAPI StandInRegisterHotKey(HWND window, int id, UINT modifiers, UINT vk) {
  if (!(modifiers & kModKeyUp)) return RegisterHotKey(window, id, modifiers, vk);
  const UINT plain = modifiers & kDesktopModifiers;
  if (window == nullptr || Find(window, id) != nullptr) {
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return FALSE;
  }
  KeyUpHotkey* slot = nullptr;
  for (KeyUpHotkey& k : KeyUpHotkeys) {
    if (k.window == nullptr && slot == nullptr) slot = &k;
  }
  if (slot == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  // The desktop holds the plain form: it fails when another window has the key.
  if (!RegisterHotKey(window, id, plain, vk)) return FALSE;
  if (Hook == nullptr) Hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleW(L"coredll.dll"), 0);
  if (Hook == nullptr) {
    UnregisterHotKey(window, id);
    return FALSE;
  }
  *slot = KeyUpHotkey{window, id, plain, vk, false};
  return TRUE;
}

extern "C" BOOL WINAPI StandInUnregisterHotKey(HWND window, int id) {
  const bool served = Find(window, id) != nullptr;
  Forget(window, id);
  return UnregisterHotKey(window, id) || served;
}
