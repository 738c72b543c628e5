#include "ime/ui/input_mode.h"

#include "ime/engine/composition.h"
#include "ime/ui/capture_mode.h"
#include "ime/ui/panel_state.h"

namespace {

int32_t Flipped(int32_t flag) { return flag ? 0 : 1; }

}  // namespace

void SendSpelledLetters() {
  // Enter hands the code back as typed and empties the list and the row;
  // with an empty code it only dismisses what the row shows.
  char16_t out[kEngineOutputUnits] = {};
  if (!EngineHandleKey(kKeyEnter, out)) return;
  out[kEngineOutputUnits - 1] = 0;
  DWORD length = 0;
  while (out[length]) ++length;
  if (length > 0 && Panel.hostCallback) Panel.hostCallback->SendString(reinterpret_cast<const WCHAR*>(out), length);
}

void DropSpelling() {
  // Escape empties the code with its composition line; with an empty code it
  // dismisses whatever the row still shows.
  char16_t out[kEngineOutputUnits] = {};
  if (Engine.codeBuffer[0]) EngineHandleKey(kKeyEscape, out);
  EngineHandleKey(kKeyEscape, out);
}

void ShowStateOnBar() {
  Panel.chineseFace = Panel.englishMode == 0 ? 1 : 0;
  // The whole bar, drawn off screen and copied at once: no flicker.
  if (Panel.hwndBar) InvalidateRect(Panel.hwndBar, nullptr, FALSE);
}

void StartWindowInChinese() {
  Panel.englishMode = 0;
  ShowStateOnBar();
}

void ProcessCapsLock() {
  SendSpelledLetters();
  Panel.capsOff = Flipped(Panel.capsOff);
  Panel.chinesePunct = Panel.capsOff;
  Panel.englishMode = Flipped(Panel.englishMode);
  ShowStateOnBar();
}

void ToggleModeWithKey() {
  SendSpelledLetters();
  if (Panel.englishMode == 1) {
    EnterCaptureMode();
    Panel.englishMode = 0;
  } else {
    LeaveCaptureMode();
    Panel.englishMode = 1;
  }
  ShowStateOnBar();
}

void SwitchModeWithButton() {
  SendSpelledLetters();
  Panel.englishMode = Flipped(Panel.englishMode);
  // Chinese marks with 中, plain ones with 英.
  Panel.chinesePunct = Panel.englishMode == 0 ? 1 : 0;
  ShowStateOnBar();
}

void TogglePunctuation() {
  Panel.chinesePunct = Flipped(Panel.chinesePunct);
  ShowStateOnBar();
}

void SetKeyboardShown(int32_t shown) {
  Panel.keyboardShown = shown ? 1 : 0;
  ShowStateOnBar();
}
