// TekaUnReg: removes the input method's COM registration, tells the running
// programs that settings changed, and shows the outcome. No window of its own;
// the exit code is 0 or E_FAIL.
#include <windows.h>

#include "Reg/registration_tool.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return RunRegistrationTool({RemoveComRegistration, L"未发现注册项", L"反注册失败", L"反注册成功"});
}
