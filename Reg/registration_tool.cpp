/*
 * Runs the given step and reports it; the broadcast precedes the success box, so programs hear of
 * the change before the user closes it.
 */
#include "Reg/registration_tool.h"

int RunRegistrationTool(const RegistrationTool& tool) {
  RegistrationStep step = RegistrationStepNone;
  if (FAILED(tool.run(&step))) {
    MessageBoxW(nullptr, step == RegistrationStepOpenClsid ? tool.openClsidFailed : tool.otherFailed,
                TekaDisplayName, MB_OK);
    return static_cast<int>(E_FAIL);
  }
  SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, TekaSettingChangeCode, 0);
  MessageBoxW(nullptr, tool.succeeded, TekaDisplayName, MB_OK);
  return 0;
}
