// The COM class registration through which the input panel host finds
// TekaCE. One implementation serves TekaCE's DllRegisterServer and
// DllUnregisterServer and the tools TekaReg and TekaUnReg.
#pragma once

#include <windows.h>

// The class key's name under HKEY_CLASSES_ROOT\CLSID (the class identifier
// that TekaCE's class factory serves).
#define TEKA_CLASS_KEY_NAME L"{4A7C2E91-3B58-4D06-9F1E-7C2B8D5A6E34}"

// The display name: the class key's default value and the tools' caption.
extern const wchar_t TekaDisplayName[];

// wParam of the WM_SETTINGCHANGE that the tools broadcast after a success.
constexpr WPARAM TekaSettingChangeCode = 242;

// Where a registration or removal stopped.
enum RegistrationStep {
  RegistrationStepNone = 0,       // it went through (S_OK)
  RegistrationStepOpenClsid = 1,  // the CLSID key could not be opened
  RegistrationStepClassKey = 2,   // the class key could not be created (or deleted)
  RegistrationStepValues = 3,     // a value did not read back as written, or the
                                  // removal failed part way and was put back
};

// Writes the class key with its display name and the subkeys InProcServer32,
// DefaultIcon and IsSIPInputMethod, then reads every value back. Returns
// E_FAIL when the CLSID key cannot be opened or the class key cannot be
// created (nothing written then), or when any value does not read back as
// written (a subkey that could not be created or written: step
// RegistrationStepValues); *failedStep (when given) says which, and is
// RegistrationStepNone on success. A failure takes back what this call
// wrote: the keys it made and the values it changed in keys that were there.
HRESULT WriteComRegistration(RegistrationStep* failedStep = nullptr);

// Removes the class key with everything under it, at any depth. The tree is
// read first and removed deepest key first; a removal that cannot finish
// puts back every key it had removed, with its values, so the registration
// stays whole. Returns E_FAIL when the CLSID key cannot be opened (step 1),
// when the class key is absent or its tree cannot be read (step 2, nothing
// removed), or when a key could not be removed (RegistrationStepValues,
// everything put back).
HRESULT RemoveComRegistration(RegistrationStep* failedStep = nullptr);
