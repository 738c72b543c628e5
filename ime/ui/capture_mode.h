// Capture mode: while it is on, the SIP window holds the character and
// control keys of the hardware keyboard as hotkeys and the candidate bar
// exists. The mode changes (input_mode), the SIP window and the hotkey
// handler turn it on and off through these calls.
#pragma once

// Registers the capture hotkeys and makes a new candidate bar; nothing when
// capture mode is on already.
void EnterCaptureMode();
// Destroys the candidate bar and gives up the capture hotkeys except Shift
// and CapsLock; nothing when capture mode is off.
void LeaveCaptureMode();
// Gives up every hotkey of the SIP window: capture, Ctrl+Space, Shift and
// CapsLock. For hiding and destruction.
void ReleaseAllHotkeys();
// Registers Shift, CapsLock and the shifted character keys; gives them up
// (which forgets a Shift held down).
void RegisterModeHotkeys();
void UnregisterModeHotkeys();
