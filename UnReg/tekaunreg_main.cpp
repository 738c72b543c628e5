// TekaUnReg: removes the input method's COM registration, tells the running
// programs that settings changed, and shows the outcome. No window of its own;
// the exit code is 0 or E_FAIL.
#include <windows.h>

#include "Reg/com_registration.h"

namespace {

const wchar_t* FailureText(RegistrationStep step) {
  return step == RegistrationStepOpenClsid ? L"未发现注册项" : L"反注册失败";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  RegistrationStep step = RegistrationStepNone;
  if (FAILED(RemoveComRegistration(&step))) {
    MessageBoxW(nullptr, FailureText(step), TekaDisplayName, MB_OK);
    return static_cast<int>(E_FAIL);
  }
  SendMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, TekaSettingChangeCode, 0);
  MessageBoxW(nullptr, L"反注册成功", TekaDisplayName, MB_OK);
  return 0;
}
