// What the panel host gives the application for the input method's key and
// text calls: the key messages a device's keyboard driver would produce.
// Plain functions, so the translation is testable without a window.
#pragma once

#include <windows.h>

struct KeyMessage {
  UINT message;  // WM_KEYDOWN, WM_KEYUP or WM_CHAR
  WPARAM wParam;
  LPARAM lParam;
};

// Marks the key messages the host makes itself (a reserved bit of lParam), so
// that, should one pass the message loop, it is not translated into a
// character a second time.
const LPARAM kHostMadeKey = LPARAM(1) << 25;

// The character a key gives without Shift on the device's US keyboard, or 0:
// Backspace 8, Tab 9, Enter 13, Escape 27, blank, digits, lower-case letters
// and the punctuation keys.
wchar_t CharacterOfKey(UINT vk);

// True for messages made by the functions below.
bool IsHostMadeKey(const MSG& message);

// SendVirtualKey: flags 2 (key release) gives a key-up; any other value a
// key-down followed by the key's character, as translating a pressed key
// would. Returns the number of messages written (at most 2).
int KeyMessagesForVirtualKey(BYTE vk, DWORD flags, KeyMessage* out, int capacity);

// SendCharEvents: keyFlags 0x80 is a key press, 0x10000 says "no character";
// a press gives a key-down and, unless without character, one WM_CHAR per
// character word (0xFFFFFFFF and values above 0xFFFF are no character); a
// release gives a key-up. Counts above 16 are cut to 16; null arrays give no
// characters. Returns the number of messages written.
int KeyMessagesForCharEvents(UINT vk, UINT keyFlags, UINT count, const UINT* chars, KeyMessage* out, int capacity);

// SendString: one WM_CHAR per UTF-16 unit, stopping at a terminator or at
// capacity. Returns the number written.
int CharMessagesForString(const WCHAR* text, DWORD length, KeyMessage* out, int capacity);

// Keys pressed through SendVirtualKey and not yet released. The input
// method presses a soft Enter, Up or Down at the stylus press and, at the
// release, sends the same press again as character events followed by the
// key-up; a keyboard driver presses a held key once, so the second press of
// a key that is still down is not delivered. Hardware keys reach the host as
// presses only (no release ever comes), so each of their presses counts.
class CHeldKeys {
 public:
  // SendVirtualKey: a key-down marks the key held, a key-up (flags 2) frees it.
  void OnVirtualKey(BYTE vk, DWORD flags);
  // SendCharEvents: true when the events are to be delivered. A press of a
  // held key is dropped; a release frees the key.
  bool OnCharEvents(UINT vk, UINT keyFlags);

 private:
  bool held_[256] = {};
};

