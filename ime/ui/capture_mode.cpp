/*
 * Turns hotkey capture for the SIP window on and off, creating and destroying the candidate bar
 * with it; Panel.hotkeysOn makes a repeated enter or leave do nothing.
 */
#include "ime/ui/capture_mode.h"

#include "ime/ui/candidate_bar.h"
#include "ime/ui/hotkey_table.h"
#include "ime/ui/panel_state.h"

namespace {

void UnregisterCharacterHotkeys() {
  for (int id = kFirstCharacterHotkey; id < Panel.hotkeyEnd; ++id) UnregisterHotKey(Panel.hwndSip, id);
}

}  // namespace

void EnterCaptureMode() {
  if (Panel.hotkeysOn == 1) return;
  Panel.hotkeysOn = 1;
  // The next line overwrites hwndBar, so a bar still recorded there has to go first.
  DestroyCandidateBar();
  Panel.hwndBar = CreateCandidateBar(Panel.hwndSip);

  int id = kFirstCharacterHotkey;
  for (int i = 0; i < kCharacterHotkeyCount; ++i, ++id) RegisterHotKey(Panel.hwndSip, id, 0, kCharacterHotkeyKeys[i]);
  // One past the last id used: 0xC00A + 45 = 0xC037, below the shifted ids from 0xC040.
  Panel.hotkeyEnd = id;
  RegisterHotkeys(kControlHotkeys, kControlHotkeyCount);
  RegisterModeHotkeys();
}

void RegisterModeHotkeys() {
  RegisterHotkeys(kModeHotkeys, kModeHotkeyCount);
  for (int i = 0; i < kCharacterHotkeyCount; ++i) {
    RegisterHotKey(Panel.hwndSip, kFirstShiftedHotkey + i, MOD_SHIFT, kCharacterHotkeyKeys[i]);
  }
}

void UnregisterModeHotkeys() {
  UnregisterHotkeys(kModeHotkeys, kModeHotkeyCount);
  for (int i = 0; i < kCharacterHotkeyCount; ++i) UnregisterHotKey(Panel.hwndSip, kFirstShiftedHotkey + i);
  // A press remembered past this point could make a later release count as a lone Shift.
  Panel.shiftPress = ShiftPressState{false, false};
}

void LeaveCaptureMode() {
  if (Panel.hotkeysOn == 0) return;
  Panel.hotkeysOn = 0;
  DestroyCandidateBar();
  UnregisterCharacterHotkeys();
  UnregisterHotkeys(kControlHotkeys, kControlHotkeyCount);
}

// Leaves hotkeysOn and the bar alone, so EnterCaptureMode registers nothing again until
// LeaveCaptureMode has run.
void ReleaseAllHotkeys() {
  // Character ids are given up whether or not capture mode holds them now:
  // hotkeyEnd may be 0 when capture mode was never entered.
  for (int id = kFirstCharacterHotkey; id < kFirstCharacterHotkey + kCharacterHotkeyCount; ++id) {
    UnregisterHotKey(Panel.hwndSip, id);
  }
  UnregisterHotkeys(kControlHotkeys, kControlHotkeyCount);
  UnregisterModeHotkeys();
  UnregisterHotkeys(&kHotkeyCtrlSpace, 1);
}
