// Opening reads the stored options over the process's flags (a missing value
// leaves its flag as it is) and ticks the boxes; OK takes the boxes into the
// flags, stores all six and applies the default IME option; Cancel only
// closes.
#include "ime/settings/options_dialog.h"

#include <cstdint>

#include "ime/resources/resource_ids.h"
#include "ime/settings/default_ime.h"
#include "ime/settings/options.h"
#include "ime/settings/registry_key.h"

namespace {

struct OptionBox {
  int id;
  const char16_t* value;
  int32_t* flag;
};

// In the order of reading, ticking, taking the boxes and storing.
const OptionBox kOptionBoxes[] = {
    {IDC_OPTION_4CHONLY, u"4ChOnly", &Option4ChOnly},
    {IDC_OPTION_4CHSTOP, u"4ChStop", &Option4ChStop},
    {IDC_OPTION_DISABLE_DEFAULT_IME, u"DisableDefaultIME", &OptionDisableDefaultIME},
    {IDC_OPTION_CURFOLLOW, u"Curfollow", &OptionCurfollow},
    {IDC_OPTION_PARTIAL_SELECT, u"PartialSelect", &OptionPartialSelect},
    {IDC_OPTION_SENTENCE, u"Sentence", &OptionSentence},
};

const int kNameUnits = 256;

void ReadStoredOptions() {
  CRegistryKey settings(kSettingsKey);
  for (const OptionBox& box : kOptionBoxes) {
    uint32_t stored = 0;
    if (settings.ReadDword(box.value, &stored)) *box.flag = static_cast<int32_t>(stored);
  }
}

void StoreOptions() {
  CRegistryKey settings(kSettingsKey);
  for (const OptionBox& box : kOptionBoxes) settings.WriteDword(box.value, static_cast<uint32_t>(*box.flag));
}

// The combo box's one entry: the input method's name from string 1 (an
// empty entry when the string is missing).
void FillNameBox(HWND dialog) {
  wchar_t name[kNameUnits];
  name[0] = 0;
  HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  if (LoadStringW(module, IDS_IM_NAME, name, kNameUnits) <= 0) name[0] = 0;
  SendDlgItemMessageW(dialog, IDC_OPTION_IM_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  SendDlgItemMessageW(dialog, IDC_OPTION_IM_NAME, CB_SETCURSEL, 0, 0);
}

void OnInitDialog(HWND dialog) {
  ReadStoredOptions();
  FillNameBox(dialog);
  for (const OptionBox& box : kOptionBoxes) {
    SendDlgItemMessageW(dialog, box.id, BM_SETCHECK, *box.flag != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void OnOk(HWND dialog) {
  for (const OptionBox& box : kOptionBoxes) {
    *box.flag = SendDlgItemMessageW(dialog, box.id, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
  }
  StoreOptions();  // the settings key is closed again before the layout is touched
  ApplyDefaultImeOption();
  EndDialog(dialog, IDOK);
}

void OnCommand(HWND dialog, int id) {
  if (id == IDOK) {
    OnOk(dialog);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  }
}

}  // namespace

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog);
      return TRUE;
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wParam));
      return FALSE;
    default:
      return FALSE;
  }
}
