// TekaReg: writes the input method's COM registration, tells the running
// programs that settings changed, and shows the outcome. No window of its own;
// the exit code is 0 or E_FAIL.
#include <windows.h>

#include "Reg/com_registration.h"

namespace {

const wchar_t* FailureText(RegistrationStep step) {
  return step == RegistrationStepOpenClsid ? L"打开注册表失败" : L"创建注册表项失败";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  RegistrationStep step = RegistrationStepNone;
  if (FAILED(WriteComRegistration(&step))) {
    MessageBoxW(nullptr, FailureText(step), TekaDisplayName, MB_OK);
    return static_cast<int>(E_FAIL);
  }
  SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, TekaSettingChangeCode, 0);
  MessageBoxW(nullptr, L"注册输入法成功,\n可能需要重新启动", TekaDisplayName, MB_OK);
  return 0;
}
