// TekaReg: writes the input method's COM registration, tells the running
// programs that settings changed, and shows the outcome. No window of its own;
// the exit code is 0 or E_FAIL.
#include <windows.h>

#include "Reg/registration_tool.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return RunRegistrationTool(
      {WriteComRegistration, L"打开注册表失败", L"创建注册表项失败", L"注册输入法成功,\n可能需要重新启动"});
}
