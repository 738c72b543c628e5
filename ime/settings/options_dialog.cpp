// Opening reads the stored options over the process's flags (a missing value
// leaves its flag as it is) and ticks the boxes; OK takes the boxes into the
// flags, stores all six and applies the default IME option; Cancel only
// closes.
#include "ime/settings/options_dialog.h"

#include <cstdint>

#include "ime/resources/resource_ids.h"
#include "ime/settings/default_ime.h"
#include "ime/settings/options.h"

namespace {

// The check box of each option, in the rows' order (options.h).
const int kOptionBoxes[] = {
#define TEKA_OPTION_BOX(field, value, box, atLoad, onRead) box,
    TEKA_OPTIONS(TEKA_OPTION_BOX)
#undef TEKA_OPTION_BOX
};
static_assert(sizeof kOptionBoxes / sizeof kOptionBoxes[0] == sizeof(OptionFlags) / sizeof(int32_t),
              "one check box per option");

const int kNameUnits = 256;

// The combo box's one entry: the input method's name from string 1 of the
// module that holds the dialog (an empty entry when the string is missing).
// The device cannot tell a window's module (it has no GWL_HINSTANCE), so the
// module comes with the dialog's initial parameter.
void FillNameBox(HWND dialog, HINSTANCE module) {
  wchar_t name[kNameUnits];
  name[0] = 0;
  if (module == nullptr || LoadStringW(module, IDS_IM_NAME, name, kNameUnits) <= 0) name[0] = 0;
  SendDlgItemMessageW(dialog, IDC_OPTION_IM_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  SendDlgItemMessageW(dialog, IDC_OPTION_IM_NAME, CB_SETCURSEL, 0, 0);
}

void OnInitDialog(HWND dialog, HINSTANCE module) {
  ReadStoredOptions();
  FillNameBox(dialog, module);
  for (int i = 0; i < kOptionCount; ++i) {
    const bool on = Options.*kOptionRows[i].flag != 0;
    SendDlgItemMessageW(dialog, kOptionBoxes[i], BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void OnOk(HWND dialog) {
  for (int i = 0; i < kOptionCount; ++i) {
    Options.*kOptionRows[i].flag = SendDlgItemMessageW(dialog, kOptionBoxes[i], BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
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

INT_PTR CALLBACK OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog, reinterpret_cast<HINSTANCE>(lParam));
      return TRUE;
    case WM_COMMAND:
      OnCommand(dialog, LOWORD(wParam));
      return FALSE;
    default:
      return FALSE;
  }
}
