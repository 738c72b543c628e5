// Dialog template 106, the options dialog, as the library must hold it: the
// dialog's size in dialog units and each control in template order, which
// is also the tab order and the order of the running dialog's children. The
// resources' test reads the template against it, the host's test the
// running dialog; the screen test checks that it fits every screen size.
#pragma once

#include <windows.h>

struct TemplateControl {
  WORD id;
  WORD classAtom;  // 0x80 button, 0x82 static, 0x85 combo box
  const wchar_t* cls;
  const wchar_t* text;
  RECT units;  // x, y, w, h in dialog units
  LONG style;
};

const short kOptionsDialogWidth = 120;
const short kOptionsDialogHeight = 90;

const LONG kTemplateChild = WS_CHILD | WS_VISIBLE;
const TemplateControl kOptionsTemplate[] = {
    {1003, 0x80, L"Button", L"开启单字联想", {4, 27, 112, 10}, kTemplateChild | BS_AUTOCHECKBOX | WS_TABSTOP},
    {1004, 0x80, L"Button", L"开启首字调频", {4, 16, 112, 10}, kTemplateChild | BS_AUTOCHECKBOX | WS_TABSTOP},
    {IDOK, 0x80, L"Button", L"确定", {52, 63, 30, 12}, kTemplateChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {IDCANCEL, 0x80, L"Button", L"取消", {86, 63, 30, 12}, kTemplateChild | BS_PUSHBUTTON | WS_TABSTOP},
    {1008, 0x85, L"ComboBox", L"", {48, 1, 68, 60}, kTemplateChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
    {0xFFFF, 0x82, L"Static", L"输入法:", {4, 6, 40, 8}, kTemplateChild | SS_LEFT | WS_GROUP},
    {1009, 0x80, L"Button", L"禁止系统默认IME输入法", {4, 38, 112, 10}, kTemplateChild | BS_AUTOCHECKBOX | WS_TABSTOP},
    {1010, 0x80, L"Button", L"光标跟随", {4, 49, 72, 10}, kTemplateChild | BS_AUTOCHECKBOX | WS_TABSTOP},
    {1011, 0x80, L"Button", L"分词选择", {4, 60, 46, 10}, kTemplateChild | BS_AUTOCHECKBOX | WS_TABSTOP},
    {1012, 0x80, L"Button", L"整句输入", {4, 71, 46, 10}, kTemplateChild | BS_AUTOCHECKBOX | WS_TABSTOP},
};
const int kOptionsTemplateControls = int(sizeof kOptionsTemplate / sizeof kOptionsTemplate[0]);
