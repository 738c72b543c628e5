// A candidate bar for the engine's tests, and a fixture that types keys
// through the engine with it. Natively the bar is the fake of
// platform/posix/fake_bar.h (fixed glyph widths); under Wine it is a real
// window of the bar's style and client size, measured in its real font, so
// tests assert the rules (tiling, fit to the pixel through MeasureBarText,
// counts) rather than pixel numbers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/posix/fake_bar.h"
#endif

#include "ime/engine/association.h"
#include "ime/engine/candidate_line.h"
#include "ime/engine/composition.h"
#include "ime/settings/options.h"
#include "platform/platform.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/registry_helpers.h"
#include "tests/support/stored_options.h"

class TestBar {
 public:
  // Makes the bar (client area 200 x 32, as the real bar's at scale 1) and
  // hands it to the candidate line.
  void Open() {
#ifdef _WIN32
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TekaTestBar";
    RegisterClassW(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"TekaTestBar", L"",
                              WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 256, 202, 34, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    handle = window_;
#else
    ResetFakeBar();
    handle = FakeBarWindow();
#endif
    SetCandidateLineWindow(handle);
    ClearRepaints();
  }

  void Close() {
    SetCandidateLineWindow(nullptr);
#ifdef _WIN32
    if (window_ != nullptr) DestroyWindow(window_);
    window_ = nullptr;
#endif
    handle = nullptr;
  }

  // Sets the client area's size; false when the platform would not.
  bool SetClientSize(int32_t width, int32_t height) {
#ifdef _WIN32
    RECT r = {0, 0, width, height};
    DWORD style = DWORD(GetWindowLongW(window_, GWL_STYLE));
    DWORD exStyle = DWORD(GetWindowLongW(window_, GWL_EXSTYLE));
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(window_, &client);
    return client.right == width && client.bottom == height;
#else
    SetFakeBarClientSize(width, height);
    return true;
#endif
  }

  // Makes the text room exactly width pixels wide.
  bool SetRoomWidth(int32_t width) { return SetClientSize(width + 4, ClientHeight()); }

  int32_t ClientHeight() const {
    PixelRect room;
    return GetBarTextRoom(handle, &room) ? room.bottom + 1 : 0;
  }

  int32_t RoomWidth() const {
    PixelRect room;
    return GetBarTextRoom(handle, &room) ? room.right - room.left : -1;
  }

  void ClearRepaints() {
#ifdef _WIN32
    ValidateRect(window_, nullptr);
#else
    ClearFakeBarRepaints();
#endif
  }

  // The bounds of everything asked to be repainted since ClearRepaints,
  // within the client area; false when nothing was.
  bool RepaintedBounds(PixelRect* bounds) const {
#ifdef _WIN32
    RECT r;
    if (!GetUpdateRect(window_, &r, FALSE)) return false;
    *bounds = PixelRect{r.left, r.top, r.right, r.bottom};
    return true;
#else
    PixelRect room;
    if (!GetBarTextRoom(handle, &room)) return false;
    const int32_t w = room.right + 2, h = room.bottom + 1;
    bool any = false;
    PixelRect u = {0, 0, 0, 0};
    for (const PixelRect& a : FakeBarRepaints()) {
      PixelRect c = {a.left < 0 ? 0 : a.left, a.top < 0 ? 0 : a.top, a.right > w ? w : a.right,
                     a.bottom > h ? h : a.bottom};
      if (c.left >= c.right || c.top >= c.bottom) continue;
      if (!any) {
        u = c;
      } else {
        u = PixelRect{c.left < u.left ? c.left : u.left, c.top < u.top ? c.top : u.top,
                      c.right > u.right ? c.right : u.right, c.bottom > u.bottom ? c.bottom : u.bottom};
      }
      any = true;
    }
    if (any) *bounds = u;
    return any;
#endif
  }

  PlatformHandle handle = nullptr;

 private:
#ifdef _WIN32
  HWND window_ = nullptr;
#endif
};

// What one key did.
struct KeyResult {
  bool consumed;
  std::string committed;  // UTF-8
};

// The engine with a bar, a fresh code table device, an empty composition and
// the options at their defaults, but for partial selection and sentences: the
// settings key holds only "PartialSelect" 0 and "Sentence" 0, so the plain
// engine is what these tests see unless they switch them on.
class KeyEngineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DeleteRegistryTree(kSettingsKey);
    SetOption(u"PartialSelect", 0);
    SetOption(u"Sentence", 0);
    ReadPanelOptions();  // as the panel window's creation reads them
    ResetEngineState();
    CandidateList.Clear();
    ResetCandidateLine();
    SetCompositionText("");
    FinishCandidateLine();
    FreqStore.Load();
    bar_.Open();
  }

  void TearDown() override {
    bar_.Close();
    DeleteRegistryTree(kSettingsKey);
    ResetOptions();
    EngineTest::TearDown();
  }

  KeyResult Press(int32_t key) {
    char16_t out[kEngineOutputUnits];
    for (char16_t& c : out) c = u'#';  // must be overwritten
    bool consumed = EngineHandleKey(key, out) != 0;
    return KeyResult{consumed, Utf8(std::u16string(out))};
  }

  // Types each byte of keys as a key code; returns the texts committed.
  std::string Type(const std::string& keys) {
    std::string committed;
    for (char c : keys) committed += Press(static_cast<unsigned char>(c)).committed;
    return committed;
  }

  // Commits as the key dispatch does with association on.
  KeyResult PressAndAssociate(int32_t key) {
    char16_t out[kEngineOutputUnits];
    bool consumed = EngineHandleKey(key, out) != 0;
    if (out[0] != 0) EngineAfterCommit(out);
    return KeyResult{consumed, Utf8(std::u16string(out))};
  }

  // Stores a DWORD option in the settings key, as the options dialog does.
  void SetOption(const char16_t* name, uint32_t value) { ASSERT_TRUE(StoreOption(name, value)); }
  // Stores it and reads the options as the dialog's next opening does: the
  // engine has it from then on, and its re-read at four letters keeps it.
  void UseOption(const char16_t* name, uint32_t value) { ASSERT_TRUE(UseOptions({{name, value}})); }

  // The frequency file as the store leaves it when the library is unloaded.
  std::string SavedFrequencyFile() {
    FreqStore.Unload();
    std::string bytes;
    EXPECT_TRUE(ReadDeviceFile(u"\\windows\\TekaFreq.idx", &bytes));
    return bytes;
  }

  // Writes the association index and loads it, as the library's load does.
  void InstallAssociationIndex(const std::string& bytes) {
    // The engine keeps the index open: it cannot be rewritten meanwhile.
    IndexFiles.association.Close();
    IndexFiles.assocLines.Close();
    ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\findindex.idx", bytes));
    IndexFiles.LoadAssociationIndex();
  }

  std::string Row() const { return Utf8(std::u16string(Line.lineText)); }
  std::string Display() const { return Utf8(std::u16string(Line.displayText)); }
  std::string Composition() const { return Utf8(std::u16string(Line.compositionText)); }

  // The width of a row made of these labels, in the bar's font.
  int32_t RowWidth(const std::u16string& row) const {
    int32_t w = -1, h = -1;
    EXPECT_TRUE(MeasureBarText(bar_.handle, row.data(), int(row.size()), &w, &h));
    return w;
  }

  // The labels of the candidates first..last (indexes on the page) run together.
  static std::u16string Labels(const std::vector<std::string>& texts) {
    std::u16string row;
    for (size_t i = 0; i < texts.size(); ++i) {
      char16_t label[kLabelUnits];
      std::u16string t = U16(texts[i]);
      FormatCandidateLabel(int(i), t.c_str(), label);
      row += label;
    }
    return row;
  }

  TestBar bar_;
};
