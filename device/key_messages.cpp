/*
 * Translates key and text calls into WM_KEYDOWN, WM_KEYUP and WM_CHAR records in the caller's
 * array; sending them is left to the caller. Each record carries kHostMadeKey in lParam, which
 * IsHostMadeKey looks for later. The writers stop at capacity and return how many records they
 * wrote. CHeldKeys keeps the only state, the keys that virtual key calls left down.
 */
#include "device/key_messages.h"

namespace {

const UINT kKeyPressFlag = 0x80;
const UINT kNoCharacterFlag = 0x10000;
const DWORD kVirtualKeyRelease = 0x0002;
const UINT kMaxCharEvents = 16;

struct KeyCharacter {
  UINT vk;
  wchar_t ch;
};

const KeyCharacter kPunctuationKeys[] = {
    {VK_BACK, 8},       {VK_TAB, 9},        {VK_RETURN, 13},    {VK_ESCAPE, 27},    {VK_SPACE, L' '},
    {VK_OEM_1, L';'},   {VK_OEM_PLUS, L'='}, {VK_OEM_COMMA, L','}, {VK_OEM_MINUS, L'-'}, {VK_OEM_PERIOD, L'.'},
    {VK_OEM_2, L'/'},   {VK_OEM_3, L'`'},   {VK_OEM_4, L'['},   {VK_OEM_5, L'\\'},  {VK_OEM_6, L']'},
    {VK_OEM_7, L'\''},
};

bool IsExtendedKey(UINT vk) {
  return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN || vk == VK_DELETE ||
         vk == VK_HOME || vk == VK_END || vk == VK_PRIOR || vk == VK_NEXT;
}

// The low word is the repeat count 1, and bit 24 marks an extended key: VK_LEFT gives 0x03000001,
// VK_SPACE 0x02000001.
LPARAM DownParam(UINT vk) {
  LPARAM param = 1 | kHostMadeKey;
  if (IsExtendedKey(vk)) param |= LPARAM(1) << 24;
  return param;
}

// Bit 30 says the key was down before and bit 31 that it is going up, so 'A' gives 0xC2000001.
LPARAM UpParam(UINT vk) {
  return DownParam(vk) | (LPARAM(1) << 30) | static_cast<LPARAM>(0x80000000u);
}

}  // namespace

wchar_t CharacterOfKey(UINT vk) {
  if (vk >= '0' && vk <= '9') return static_cast<wchar_t>(vk);
  // Letter key codes equal the capital letters, so adding 32 gives the small one: 65 becomes 97,
  // 'a'.
  if (vk >= 'A' && vk <= 'Z') return static_cast<wchar_t>(vk + 32);
  for (const KeyCharacter& key : kPunctuationKeys) {
    if (key.vk == vk) return key.ch;
  }
  return 0;
}

bool IsHostMadeKey(const MSG& message) {
  if (message.message != WM_KEYDOWN && message.message != WM_KEYUP && message.message != WM_CHAR) return false;
  return (message.lParam & kHostMadeKey) != 0;
}

int KeyMessagesForVirtualKey(BYTE vk, DWORD flags, KeyMessage* out, int capacity) {
  int count = 0;
  if (flags & kVirtualKeyRelease) {
    if (count < capacity) out[count++] = {WM_KEYUP, vk, UpParam(vk)};
    return count;
  }
  if (count < capacity) out[count++] = {WM_KEYDOWN, vk, DownParam(vk)};
  wchar_t ch = CharacterOfKey(vk);
  if (ch != 0 && count < capacity) out[count++] = {WM_CHAR, ch, DownParam(vk)};
  return count;
}

int KeyMessagesForCharEvents(UINT vk, UINT keyFlags, UINT count, const UINT* chars, KeyMessage* out, int capacity) {
  int written = 0;
  if (!(keyFlags & kKeyPressFlag)) {
    if (written < capacity) out[written++] = {WM_KEYUP, vk & 0xFF, UpParam(vk & 0xFF)};
    return written;
  }
  if (written < capacity) out[written++] = {WM_KEYDOWN, vk & 0xFF, DownParam(vk & 0xFF)};
  if ((keyFlags & kNoCharacterFlag) || chars == nullptr) return written;
  if (count > kMaxCharEvents) count = kMaxCharEvents;
  for (UINT i = 0; i < count && written < capacity; ++i) {
    // Skips the entry but goes on, so later characters still arrive; skipped entries count towards
    // the 16.
    if (chars[i] == 0 || chars[i] > 0xFFFF) continue;
    out[written++] = {WM_CHAR, chars[i], DownParam(vk & 0xFF)};
  }
  return written;
}

int CharMessagesForString(const WCHAR* text, DWORD length, KeyMessage* out, int capacity) {
  int written = 0;
  if (text == nullptr) return 0;
  for (DWORD i = 0; i < length && written < capacity; ++i) {
    if (text[i] == 0) break;
    out[written++] = {WM_CHAR, static_cast<WPARAM>(text[i]), 1 | kHostMadeKey};
  }
  return written;
}

void CHeldKeys::OnVirtualKey(BYTE vk, DWORD flags) { held_[vk] = flags != kVirtualKeyRelease; }

bool CHeldKeys::OnCharEvents(UINT vk, UINT keyFlags) {
  UINT key = vk & 0xFF;
  if (!(keyFlags & kKeyPressFlag)) {
    held_[key] = false;
    return true;
  }
  // A press is not recorded here, so repeated presses through this call alone are each delivered
  // until OnVirtualKey marks the key.
  return !held_[key];
}

