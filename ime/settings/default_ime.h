// Taking the platform's default input method for the Simplified Chinese
// layout out of use, and putting it back. The layout key's "Ime File" names
// the IME file the platform loads for the layout; while DisableDefaultIME is
// on it holds a name no file bears, and the name found there first is kept in
// the settings value "Original IME File" so that it can be restored.
#pragma once

// HKEY_LOCAL_MACHINE key of the layout e0010804 (language 0804).
extern const char16_t kLayoutKey[];
// The name written in place of the platform's IME file.
extern const char16_t kPlaceholderImeFile[];

// Run at process attach: saves the layout's IME file name once, reads
// DisableDefaultIME (default 1) and, while it is on, writes the placeholder.
// Every failure is silent.
void TakeOverDefaultIme();
// Run at the options dialog's OK, after the options are stored: writes the
// placeholder while DisableDefaultIME is on, otherwise restores the saved
// name when there is a non-empty one.
void ApplyDefaultImeOption();
