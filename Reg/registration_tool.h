// The one main of the two registration tools, TekaReg and TekaUnReg: run the
// tool's step on the COM registration; on failure show the failed step's
// text and exit with E_FAIL; on success tell the running programs that
// settings changed, show the success text and exit with 0. No window of its
// own.
#pragma once

#include <windows.h>

#include "Reg/com_registration.h"

struct RegistrationTool {
  HRESULT (*run)(RegistrationStep* failedStep);  // WriteComRegistration or RemoveComRegistration
  const wchar_t* openClsidFailed;                // shown when the step failed at the CLSID key
  const wchar_t* otherFailed;                    // shown when it failed at any other step
  const wchar_t* succeeded;
};

// The tool's exit code: 0, or E_FAIL.
int RunRegistrationTool(const RegistrationTool& tool);
