// The options dialog driven for real: UserOptionsDlg runs it modally on a
// second thread, this thread finds it, reads it back, clicks its boxes and
// presses OK or Cancel, then looks at the registry.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/host/dialog_run.h"
#include "tests/host/teka_fixture.h"
#include "tests/support/options_template.h"
#include "tests/settings/takeover_cases.h"

namespace {

const int kOptions = 6;
const int kBoxes[kOptions] = {1003, 1004, 1009, 1010, 1011, 1012};
const char16_t* const kValues[kOptions] = {u"4ChOnly", u"4ChStop", u"DisableDefaultIME", u"Curfollow",
                                           u"PartialSelect", u"Sentence"};
const int32_t kAbsent = -1;

std::string DwordBytes(uint32_t v) {
  std::string b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
  return b;
}

// -1 when absent, -2 when stored with another type or size.
int64_t StoredDword(const char16_t* name) {
  uint32_t type = 0;
  std::string bytes;
  if (!ReadRegistryValue(kSettingsKey, name, &type, &bytes)) return kAbsent;
  if (type != kRegDword || bytes.size() != 4) return -2;
  return uint32_t(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8 | uint8_t(bytes[2]) << 16 | uint32_t(uint8_t(bytes[3])) << 24);
}

class OptionsDialogTest : public TekaObjectTest {
 protected:
  // The layout holds the platform's name when the library is loaded.
  void BeforeLoad() override {
    ASSERT_TRUE(PresetRegistryValue(kLayoutKey, u"Ime File", kRegSz, Utf16ZBytes(u"msime.dll")));
    for (int i = 0; i < kOptions; ++i) {
      if (preset_[i] != kAbsent) {
        ASSERT_TRUE(PresetRegistryValue(kSettingsKey, kValues[i], kRegDword, DwordBytes(uint32_t(preset_[i]))));
      }
    }
  }
  int32_t preset_[kOptions] = {kAbsent, kAbsent, kAbsent, kAbsent, kAbsent, kAbsent};
};

// Position and size are mapped from dialog units each on its own, as the
// dialog manager does.
RECT InPixels(HWND dialog, const RECT& units) {
  RECT r = units;
  MapDialogRect(dialog, &r);
  return RECT{r.left, r.top, r.left + r.right, r.top + r.bottom};
}

std::wstring TextOf(HWND hwnd) {
  wchar_t text[128] = {};
  GetWindowTextW(hwnd, text, 128);
  return text;
}

RECT InDialog(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(OptionsDialogTest, TheRunningDialogIsTemplate106) {
  DialogRun run(im_);
  ASSERT_TRUE(run.WaitForDialog());
  HWND dialog = run.dialog;
  EXPECT_EQ(TextOf(dialog), L"Teka选项");
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), run.owner);
  LONG style = GetWindowLongW(dialog, GWL_STYLE);
  const LONG kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  EXPECT_EQ(style & kDialogStyle, kDialogStyle);
  EXPECT_EQ(style & WS_CHILD, 0);
  RECT size = InPixels(dialog, RECT{0, 0, kOptionsDialogWidth, kOptionsDialogHeight});
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);

  LOGFONTW font = {};
  HFONT hfont = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  ASSERT_NE(hfont, nullptr);
  GetObjectW(hfont, sizeof(font), &font);
  EXPECT_EQ(std::wstring(font.lfFaceName), L"Tahoma");
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(font.lfHeight, -MulDiv(10, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);

  HWND control = GetWindow(dialog, GW_CHILD);
  for (const TemplateControl& row : kOptionsTemplate) {
    SCOPED_TRACE(row.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetDlgCtrlID(control), row.id);
    wchar_t cls[32] = {};
    GetClassNameW(control, cls, 32);
    EXPECT_EQ(std::wstring(cls), row.cls);
    if (row.id != 1008) {
      EXPECT_EQ(TextOf(control), row.text);
    }
    LONG style = GetWindowLongW(control, GWL_STYLE);
    RECT want = InPixels(dialog, row.units);
    RECT got = InDialog(dialog, control);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    if (row.id == 1008) {
      // A combo box hands its scroll bar to its list and shows its closed
      // height; the template itself is checked below.
      EXPECT_EQ(style, row.style & ~WS_VSCROLL);
    } else {
      EXPECT_EQ(style, row.style);
      EXPECT_EQ(got.bottom, want.bottom);
    }
    control = GetWindow(control, GW_HWNDNEXT);
  }
  EXPECT_EQ(control, nullptr) << "no control beyond the template's ten";

  // The last two boxes lie left of the buttons, one under the other: each
  // label is whole, each box clear of OK, and both inside the dialog.
  RECT ok = InDialog(dialog, run.Item(IDOK));
  RECT previous = {};
  for (const auto& last : {std::make_pair(1011, L"分词选择"), std::make_pair(1012, L"整句输入")}) {
    SCOPED_TRACE(last.first);
    HWND item = run.Item(last.first);
    RECT box = InDialog(dialog, item);
    EXPECT_LE(box.right, ok.left);
    EXPECT_GE(box.top, previous.bottom);
    EXPECT_LE(box.bottom, client.bottom);
    previous = box;
    HDC dc = GetDC(item);
    HGDIOBJ old = SelectObject(dc, hfont);
    SIZE label = {};
    GetTextExtentPoint32W(dc, last.second, 4, &label);
    SelectObject(dc, old);
    ReleaseDC(item, dc);
    EXPECT_LE(label.cx + GetSystemMetrics(SM_CXMENUCHECK) + 4, box.right - box.left);
  }

  // The combo box lists the input method's name, selected.
  HWND names = run.Item(1008);
  EXPECT_EQ(SendMessageW(names, CB_GETCOUNT, 0, 0), 1);
  wchar_t name[64] = {};
  SendMessageW(names, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(name));
  EXPECT_EQ(std::wstring(name), L"Teka");
  EXPECT_EQ(SendMessageW(names, CB_GETCURSEL, 0, 0), 0);

  run.Click(IDCANCEL);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(run.result, 0x00040000);
}

// The template as stored in the library, item by item: what a running
// dialog cannot show (the combo box's list height and scroll bar) included.
class TemplateReader {
 public:
  explicit TemplateReader(const void* data) : p_(static_cast<const uint8_t*>(data)) {}
  uint16_t Word() {
    uint16_t w = uint16_t(p_[0] | p_[1] << 8);
    p_ += 2;
    return w;
  }
  uint32_t Dword() {
    uint32_t lo = Word();
    return lo | uint32_t(Word()) << 16;
  }
  int16_t Short() { return int16_t(Word()); }
  // A string, or an ordinal (0xFFFF then a number), as "#n".
  std::wstring SzOrOrd() {
    uint16_t first = Word();
    if (first == 0xFFFF) return L"#" + std::to_wstring(Word());
    std::wstring text;
    for (uint16_t c = first; c != 0; c = Word()) text += wchar_t(c);
    return text;
  }
  void AlignDword(const void* base) {
    size_t offset = size_t(p_ - static_cast<const uint8_t*>(base));
    p_ += (4 - offset % 4) % 4;
  }

 private:
  const uint8_t* p_;
};

std::wstring ClassName(const std::wstring& raw) {
  if (raw == L"#128") return L"Button";
  if (raw == L"#130") return L"Static";
  if (raw == L"#133") return L"ComboBox";
  return raw;
}

TEST_F(OptionsDialogTest, TemplateResourceIsExact) {
  HRSRC found = FindResourceW(lib_.module, MAKEINTRESOURCEW(106), RT_DIALOG);
  ASSERT_NE(found, nullptr);
  const void* base = LockResource(LoadResource(lib_.module, found));
  ASSERT_NE(base, nullptr);
  TemplateReader t(base);
  EXPECT_EQ(t.Dword(), DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(t.Dword(), 0u);  // no extended style
  uint16_t count = t.Word();
  EXPECT_EQ(count, kOptionsTemplateControls);
  EXPECT_EQ(t.Short(), 0);
  EXPECT_EQ(t.Short(), 0);
  EXPECT_EQ(t.Short(), kOptionsDialogWidth);
  EXPECT_EQ(t.Short(), kOptionsDialogHeight);
  EXPECT_EQ(t.SzOrOrd(), L"");  // no menu
  EXPECT_EQ(t.SzOrOrd(), L"");  // no class of its own
  EXPECT_EQ(t.SzOrOrd(), L"Teka选项");
  EXPECT_EQ(t.Word(), 10);
  EXPECT_EQ(t.SzOrOrd(), L"Tahoma");
  for (int i = 0; i < count && i < kOptionsTemplateControls; ++i) {
    const TemplateControl& row = kOptionsTemplate[i];
    SCOPED_TRACE(row.id);
    t.AlignDword(base);
    EXPECT_EQ(LONG(t.Dword()), row.style);
    EXPECT_EQ(t.Dword(), 0u);
    EXPECT_EQ(t.Short(), row.units.left);
    EXPECT_EQ(t.Short(), row.units.top);
    EXPECT_EQ(t.Short(), row.units.right);
    EXPECT_EQ(t.Short(), row.units.bottom);
    EXPECT_EQ(t.Word(), row.id);
    EXPECT_EQ(ClassName(t.SzOrOrd()), row.cls);
    EXPECT_EQ(t.SzOrOrd(), row.text);
    EXPECT_EQ(t.Word(), 0);  // no creation data
  }
}

struct DialogCase {
  const char* name;
  int32_t preset[kOptions];  // 4ChOnly, 4ChStop, DisableDefaultIME, Curfollow, PartialSelect, Sentence;
                             // kAbsent: not stored
  bool panel;                // a panel window was made before the dialog opens
  int ticks[kOptions];       // boxes 1003, 1004, 1009, 1010, 1011, 1012 at opening
  int clicks[kOptions];      // boxes clicked, 0 ends the list
  bool chooseName;           // the combo box's entry chosen
  int button;
  int64_t after[kOptions];   // stored afterwards; kAbsent: not stored
  const char16_t* imeFileAfter;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

const int32_t A = kAbsent;
const DialogCase kDialogCases[] = {
    // At load only the takeover has set a flag: DisableDefaultIME, to 1;
    // partial selection and sentences are on from the start.
    {"NothingStoredNoPanelCancel", {A, A, A, A, A, A}, false, {0, 0, 1, 0, 1, 1}, {}, false, IDCANCEL,
     {A, A, A, A, A, A}, u"_myime.dll"},
    // Making the panel window sets the engine's defaults.
    {"NothingStoredPanelMadeOk", {A, A, A, A, A, A}, true, {0, 0, 1, 1, 1, 1}, {}, false, IDOK, {0, 0, 1, 1, 1, 1},
     u"_myime.dll"},
    {"NothingStoredNoPanelOk", {A, A, A, A, A, A}, false, {0, 0, 1, 0, 1, 1}, {}, false, IDOK, {0, 0, 1, 0, 1, 1},
     u"_myime.dll"},
    {"StoredValuesTickTheBoxes", {1, 1, 0, 0, 0, 0}, false, {1, 1, 0, 0, 0, 0}, {}, false, IDCANCEL,
     {1, 1, 0, 0, 0, 0}, u"msime.dll"},
    {"StoredValuesOverThePanelDefaults", {1, A, A, A, A, A}, true, {1, 0, 1, 1, 1, 1}, {}, false, IDCANCEL,
     {1, A, A, A, A, A}, u"_myime.dll"},
    {"NonZeroIsStoredAsOne", {7, 0, 2, 0x100, 5, 3}, false, {1, 0, 1, 1, 1, 1}, {}, false, IDOK,
     {1, 0, 1, 1, 1, 1}, u"_myime.dll"},
    {"ClicksAreStoredAtOk", {0, 0, 1, 1, 1, 1}, false, {0, 0, 1, 1, 1, 1}, {1003, 1004, 1010, 1011}, false, IDOK,
     {1, 1, 1, 0, 0, 1}, u"_myime.dll"},
    {"PartialSelectStoredOffIsTickedOnAtOk", {A, A, A, A, 0, A}, true, {0, 0, 1, 1, 0, 1}, {1011}, false, IDOK,
     {0, 0, 1, 1, 1, 1}, u"_myime.dll"},
    {"SentenceUntickedIsStoredOffAtOk", {A, A, A, A, A, A}, true, {0, 0, 1, 1, 1, 1}, {1012}, false, IDOK,
     {0, 0, 1, 1, 1, 0}, u"_myime.dll"},
    {"SentenceStoredOffIsTickedOnAtOk", {A, A, A, A, A, 0}, false, {0, 0, 1, 0, 1, 0}, {1012}, false, IDOK,
     {0, 0, 1, 0, 1, 1}, u"_myime.dll"},
    {"SentenceClickedThenCancelStoresNothing", {A, A, A, A, A, 1}, true, {0, 0, 1, 1, 1, 1}, {1012}, false,
     IDCANCEL, {A, A, A, A, A, 1}, u"_myime.dll"},
    {"UntickingRestoresTheSavedName", {0, 0, 1, 1, 0, 0}, false, {0, 0, 1, 1, 0, 0}, {1009}, false, IDOK,
     {0, 0, 0, 1, 0, 0}, u"msime.dll"},
    {"TickingReplacesTheName", {0, 0, 0, 1, 0, 1}, false, {0, 0, 0, 1, 0, 1}, {1009, 1011}, false, IDOK,
     {0, 0, 1, 1, 1, 1}, u"_myime.dll"},
    {"CancelAfterClicksStoresNothing", {A, A, A, A, A, A}, true, {0, 0, 1, 1, 1, 1}, {1003, 1009, 1010, 1011, 1012},
     false, IDCANCEL, {A, A, A, A, A, A}, u"_myime.dll"},
    {"ChoosingTheNameChangesNothing", {A, 1, A, A, A, A}, false, {0, 1, 1, 0, 1, 1}, {}, true, IDCANCEL,
     {A, 1, A, A, A, A}, u"_myime.dll"},
};

class OptionsDialogCaseTest : public OptionsDialogTest, public ::testing::WithParamInterface<DialogCase> {
 protected:
  void BeforeLoad() override {
    for (int i = 0; i < kOptions; ++i) preset_[i] = GetParam().preset[i];
    OptionsDialogTest::BeforeLoad();
  }
};

TEST_P(OptionsDialogCaseTest, TicksThenButton) {
  const DialogCase& c = GetParam();
  PanelParent panel;
  if (c.panel) im_->Select(panel.hwnd);

  DialogRun run(im_);
  ASSERT_TRUE(run.WaitForDialog());
  for (int i = 0; i < kOptions; ++i) EXPECT_EQ(run.Tick(kBoxes[i]), c.ticks[i]) << "box " << kBoxes[i];
  for (int id : c.clicks) {
    if (id != 0) run.Click(id);
  }
  if (c.chooseName) {
    HWND names = run.Item(1008);
    SendMessageW(names, CB_SETCURSEL, 0, 0);
    SendMessageW(run.dialog, WM_COMMAND, MAKEWPARAM(1008, CBN_SELCHANGE), reinterpret_cast<LPARAM>(names));
    EXPECT_TRUE(IsWindow(run.dialog));
  }
  run.Click(c.button);
  ASSERT_TRUE(run.WaitForEnd());
  EXPECT_EQ(run.result, 0x00040000);

  for (int i = 0; i < kOptions; ++i) EXPECT_EQ(StoredDword(kValues[i]), c.after[i]) << Utf8(kValues[i]);
  EXPECT_EQ(StoredText(kLayoutKey, u"Ime File"), Expected(c.imeFileAfter));
  im_->Deselect();
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsDialogCaseTest, ::testing::ValuesIn(kDialogCases),
                         [](const ::testing::TestParamInfo<DialogCase>& info) { return info.param.name; });

// Opening takes no defaults: a value missing since the last opening leaves
// the flag as that opening set it, and Cancel does not undo the refresh.
class MissingValueTest : public OptionsDialogTest {
 protected:
  void BeforeLoad() override {
    preset_[0] = 1;
    OptionsDialogTest::BeforeLoad();
  }
};

TEST_F(MissingValueTest, KeepsTheFlagOfTheLastOpening) {
  {
    DialogRun run(im_);
    ASSERT_TRUE(run.WaitForDialog());
    EXPECT_EQ(run.Tick(1003), 1);
    run.Click(IDCANCEL);
    ASSERT_TRUE(run.WaitForEnd());
  }
  ASSERT_TRUE(DeleteRegistryTree(kSettingsKey));
  {
    DialogRun run(im_);
    ASSERT_TRUE(run.WaitForDialog());
    EXPECT_EQ(run.Tick(1003), 1);
    EXPECT_EQ(run.Tick(1009), 1);
    run.Click(IDOK);
    ASSERT_TRUE(run.WaitForEnd());
  }
  EXPECT_EQ(StoredDword(u"4ChOnly"), 1);
  EXPECT_EQ(StoredDword(u"4ChStop"), 0);
  EXPECT_EQ(StoredDword(u"DisableDefaultIME"), 1);
  EXPECT_EQ(StoredDword(u"Curfollow"), 0);
  EXPECT_EQ(StoredDword(u"PartialSelect"), 1);
  EXPECT_EQ(StoredDword(u"Sentence"), 1);
}

}  // namespace
