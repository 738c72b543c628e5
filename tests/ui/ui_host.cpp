/*
 * Plays both host and user for the input method's panel inside the test process. Each test starts
 * from removed settings and default options, attaches the ui with host_ as its callback, and
 * undoes this in reverse at the end. Once OpenPanel has made the windows, taps go straight to
 * their procedures with SendMessage, while keys and pointer moves go through SendInput and arrive
 * only when the message queue is pumped. PumpUntilSettled watches both the queue and the events
 * recorded in host_ to decide when a step is over. Application supplies a foreground window whose
 * focus and caret belong to another thread.
 */
#include "tests/ui/ui_host.h"

#include "ime/engine/candidate_line.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/module_values.h"
#include "ime/settings/options.h"
#include "ime/ui/candidate_bar.h"
#include "ime/ui/caret_follow.h"
#include "ime/ui/keyboard_layout.h"
#include "ime/ui/panel_state.h"
#include "ime/ui/sip_window.h"
#include "ime/ui/ui_module.h"
#include "tests/support/engine_fixture.h"

namespace {

const wchar_t kHostPanelClass[] = L"TestPanelHost";
const wchar_t kProbeClass[] = L"TestHotkeyProbe";
const int kProbeHotkeyId = 0xBFF0;

// Once per program, as the library's entry does once per load.
void SetUpModuleOnce() {
  // Window classes stay registered for the life of the process, so a second RegisterClassW of the
  // same name would fail in the next test's SetUp.
  static bool done = false;
  if (done) return;
  done = true;
  HDC screen = GetDC(nullptr);
  SetDisplayScale(GetDeviceCaps(screen, HORZRES));
  ReleaseDC(nullptr, screen);

  WNDCLASSW host = {};
  host.lpfnWndProc = DefWindowProcW;
  host.hInstance = GetModuleHandleW(nullptr);
  host.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  host.lpszClassName = kHostPanelClass;
  ASSERT_NE(RegisterClassW(&host), 0);
  WNDCLASSW probe = {};
  probe.lpfnWndProc = DefWindowProcW;
  probe.hInstance = GetModuleHandleW(nullptr);
  probe.lpszClassName = kProbeClass;
  ASSERT_NE(RegisterClassW(&probe), 0);
}

// Empties the queue without waiting. *any is only ever set to true, so the caller must clear it
// before each call.
void PumpOnce(bool* any) {
  // Messages sent to the thread (a keyboard hook's calls among them) count
  // as activity too, though PeekMessage handles them without returning one.
  if (HIWORD(GetQueueStatus(QS_ALLINPUT)) != 0) *any = true;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    *any = true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Runs before and after each test, so that no option value carries over to the next; a missing key
// is no error here.
void DeleteSettings() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TekaCE"); }

}  // namespace

std::vector<std::string> ReleaseEventsOf(unsigned vk) {
  const bool arrow = vk == VK_UP || vk == VK_DOWN;
  const unsigned down = arrow ? 0x10080 : 0x80;
  // Enter and Tab have virtual key codes equal to their characters (13 and 9), so vk serves as the
  // character too. The arrows have no character and expect 0xFFFFFFFF instead.
  const unsigned ch = arrow ? 0xFFFFFFFFu : vk;
  return {SentCharEvents(vk, down, down, ch), SentCharEvents(vk, 0x10000, 0x10000, ch)};
}

// The options are written before LoadModule, so they are in place when the ui attaches. The probe
// window comes after it because it is created with Panel.moduleInstance.
void UiTest::SetUp() {
  DeviceTest::SetUp();
  SetUpModuleOnce();
  DeleteSettings();
  WriteOptions(PanelOptions{});
  LoadModule();
  probe_ = CreateWindowExW(0, kProbeClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, Panel.moduleInstance, nullptr);
  ASSERT_NE(probe_, nullptr);
}

// Windows go first and their last messages are pumped while the module is still attached. The
// check of unknownCalls stands after UnloadModule so that calls made during the detach are counted
// as well.
void UiTest::TearDown() {
  ClosePanel();
  if (probe_) DestroyWindow(probe_);
  PumpUntilSettled();
  UnloadModule();
  DeleteSettings();
  EXPECT_EQ(host_.unknownCalls, 0) << "the callback is neither added to nor released";
  DeviceTest::TearDown();
}

void UiTest::LoadModule(HINSTANCE module) {
  ASSERT_TRUE(AttachUiModule(module != nullptr ? module : GetModuleHandleW(nullptr)));
  SetHostCallback(&host_);  // as the host's RegisterCallback
}

void UiTest::UnloadModule() {
  DetachUiModule();
  ResetOptions();
  UnloadEngineModule();
  ResetCandidateLine();
  SetCompositionText("");
  FinishCandidateLine();
}

void UiTest::InstallTable(const std::vector<std::string>& lines) {
  const TableFiles files = MakeTable(lines);
  CodeTable.Close();  // an open table and its indexes cannot be rewritten
  ASSERT_TRUE(WriteDeviceFile(kTablePath, files.table));
  ASSERT_TRUE(WriteDeviceFile(kIndexPath, files.index));
}

// NiTable keeps this order. With fewer strings than kNiCandidateCount the rest of the array would
// be null pointers, which NiTable would append to a string.
const char* const kNiCandidates[kNiCandidateCount] = {
    "你", "泥", "尼", "呢", "拟", "逆", "腻", "妮", "倪", "溺",
    "匿", "昵", "霓", "旎", "睨", "怩", "伲", "坭", "铌", "鲵",
};

// Built on first use and then shared: 2 lines for hao, 20 for ni, then nihao and nimen. Those two
// must stay last, because the association range runs from nihao to the end of the table.
const std::vector<std::string>& NiTable() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> l = {"hao 好", "hao 号"};
    for (const char* c : kNiCandidates) l.push_back(std::string("ni ") + c);
    l.push_back("nihao 你好");
    l.push_back("nimen 你们");
    return l;
  }();
  return lines;
}

void UiTest::InstallNiTableWithAssociation() {
  const TableFiles files = MakeTable(NiTable());
  CodeTable.Close();  // an open table and its indexes cannot be rewritten
  IndexFiles.association.Close();
  ASSERT_TRUE(WriteDeviceFile(kTablePath, files.table));
  ASSERT_TRUE(WriteDeviceFile(kIndexPath, files.index));
  // The phrases holding 你: the lines of nihao and nimen.
  const size_t start = files.table.find(Gbk("nihao"));
  ASSERT_NE(start, std::string::npos);
  // One index line holds the character, the byte offset where its phrases start and the offset
  // where they end. The search for "nihao" cannot stop at a "ni" line, since a space follows the
  // code there.
  const std::string index = Gbk("你") + " " + std::to_string(start) + " " + std::to_string(files.table.size()) + "\r\n";
  ASSERT_TRUE(WriteDeviceFile(u"\\Windows\\findindex.idx", index));
  IndexFiles.LoadAssociationIndex();
}

void UiTest::WriteOptions(const PanelOptions& options) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TekaCE", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  const struct {
    const wchar_t* name;
    int value;
  } values[] = {{L"4ChOnly", options.assoc},
                {L"4ChStop", options.freqAdjust},
                {L"Curfollow", options.curfollow},
                {L"PartialSelect", options.partialSelect},
                {L"Sentence", options.sentence}};
  for (const auto& v : values) {
    // A negative option is skipped, not deleted: a value written by an earlier call stays in the
    // key.
    if (v.value < 0) continue;
    const DWORD data = static_cast<DWORD>(v.value);
    RegSetValueExW(key, v.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  }
  RegCloseKey(key);
}

void UiTest::OpenPanel() {
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // The panel sits on the bottom edge: on a screen 320 high, a panel of 80 would start at 240.
  panel_ = CreateWindowExW(0, kHostPanelClass, L"panel", WS_POPUP | WS_VISIBLE, 0, screenHeight - PanelHeight,
                           PanelWidth, PanelHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(panel_, nullptr);
  sip_ = CreateSipWindow(panel_);
  ASSERT_NE(sip_, nullptr);
  ShowWindow(sip_, SW_SHOW);  // the host's Showing
  PumpUntilSettled();
}

void UiTest::ClosePanel() {
  if (panel_) DestroyWindow(panel_);
  // Cleared so that TearDown can call this again after a test has closed the panel itself.
  panel_ = nullptr;
  sip_ = nullptr;
}

// SendMessage returns after the window procedure has run, so direct effects are visible at once;
// whatever the procedure posts still needs pumping.
void UiTest::Press(int x, int y) { SendMessageW(sip_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
void UiTest::Lift(int x, int y) { SendMessageW(sip_, WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

POINT UiTest::KeyCentre(int index) const {
  const KeyRect& r = kKeyRects[index];
  // The halving is done in unscaled units, before the multiplication: x 10, width 15 and scale 2
  // give (10 + 7) * 2 = 34.
  return POINT{(r.x + r.width / 2) * DisplayScale, (r.y + r.height / 2) * DisplayScale};
}

void UiTest::TapKey(int index) {
  const POINT p = KeyCentre(index);
  TapAt(p.x, p.y);
}

void UiTest::TapText(const std::string& text) {
  for (char c : text) {
    // Each byte is looked up as one UTF-16 unit, so text has to be ASCII. A character without a
    // key ends the call, with the taps before it already delivered.
    const int index = SoftKeyOf(static_cast<char16_t>(c));
    ASSERT_GE(index, 0) << "no soft key types " << c;
    TapKey(index);
  }
}

void UiTest::TapBar(int x, int y) {
  ASSERT_NE(Panel.hwndBar, nullptr);
  SendMessageW(Panel.hwndBar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(Panel.hwndBar, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void UiTest::ArrangeModes(bool english, bool capsOn, bool chinesePunct) {
  // capsOff is inverted: 0 means caps lock is on. The hotkey message is posted, so it must be
  // pumped before the buttons are looked at.
  if ((Panel.capsOff == 0) != capsOn) {
    PostMessageW(sip_, WM_HOTKEY, 0xC000, MAKELPARAM(0, VK_CAPITAL));
    PumpUntilSettled();
  }
  if ((Panel.englishMode != 0) != english) TapButton(kBarMode);
  if ((Panel.chinesePunct != 0) != chinesePunct) TapButton(kBarPunct);
  // Checked together at the end, so a tap that also changed another mode does not go unnoticed.
  ASSERT_EQ(Panel.englishMode, english ? 1 : 0);
  ASSERT_EQ(Panel.capsOff, capsOn ? 0 : 1);
  ASSERT_EQ(Panel.chinesePunct, chinesePunct ? 1 : 0);
}

namespace {

// Carries no position: the button acts wherever SetCursorPos last put the pointer.
void MouseButton(bool down) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &in, sizeof in);
}

}  // namespace

void UiTest::ClickScreen(POINT at) {
  SetCursorPos(at.x, at.y);
  // Pumping between the steps lets the move, the press and the lift be handled one by one.
  PumpUntilSettled();
  MouseButton(true);
  PumpUntilSettled();
  MouseButton(false);
  PumpUntilSettled();
}

void UiTest::DragScreen(POINT from, POINT to) {
  SetCursorPos(from.x, from.y);
  PumpUntilSettled();
  MouseButton(true);
  PumpUntilSettled();
  // One pixel to start the drag, then all the way.
  SetCursorPos(from.x + 1, from.y);
  PumpUntilSettled();
  SetCursorPos(to.x, to.y);
  PumpUntilSettled();
  MouseButton(false);
  PumpUntilSettled();
}

void UiTest::TypeKey(WORD vk, std::initializer_list<WORD> held) {
  std::vector<INPUT> inputs;
  auto add = [&](WORD key, bool up) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
  };
  for (WORD h : held) add(h, false);
  add(vk, false);
  add(vk, true);
  // Modifiers are lifted in reverse order. Held Ctrl and Shift with A give six inputs: Ctrl down,
  // Shift down, A down, A up, Shift up, Ctrl up. An empty list adds nothing.
  for (auto it = held.end(); it != held.begin();) add(*--it, true);
  // All at once, as a person's chord reaches the platform.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  PumpUntilSettled();
}

void UiTest::TypeKeys(std::initializer_list<WORD> keys) {
  for (WORD k : keys) TypeKey(k);
}

// Settled means 8 quiet rounds in a row, at least 40 ms; any message or new event starts the count
// again. After 400 rounds, about two seconds, it gives up without telling the caller.
void UiTest::PumpUntilSettled() {
  size_t seen = host_.events.size();
  int quiet = 0;
  for (int round = 0; round < 400 && quiet < 8; ++round) {
    bool any = false;
    PumpOnce(&any);
    if (any || host_.events.size() != seen) {
      quiet = 0;
      seen = host_.events.size();
    } else {
      ++quiet;
    }
    Sleep(5);
  }
}

bool UiTest::PumpUntil(const std::function<bool()>& done) {
  // done() is asked before each round and once more for the result, so it must bear repeated
  // calls. If it holds at the start, nothing is pumped.
  for (int round = 0; round < 400 && !done(); ++round) {
    bool any = false;
    PumpOnce(&any);
    Sleep(5);
  }
  return done();
}

bool UiTest::HotkeyHeld(UINT modifiers, UINT vk) {
  // A combination can be registered only once, so success means it was free. It is given back at
  // once, or the probe itself would hold it.
  if (RegisterHotKey(probe_, kProbeHotkeyId, modifiers, vk)) {
    UnregisterHotKey(probe_, kProbeHotkeyId);
    return false;
  }
  return true;
}

RECT UiTest::BarRect() const {
  RECT rect = {};
  if (Panel.hwndBar) GetWindowRect(Panel.hwndBar, &rect);
  return rect;
}

// The rectangles are used as they stand, without the DisplayScale factor that KeyCentre applies.
POINT UiTest::ButtonCentre(int button) const {
  const PixelRect& r = BarButtonRects[button];
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::string UiTest::LineText() { return Utf8(std::u16string(Line.lineText)); }
std::string UiTest::Composition() { return Utf8(std::u16string(Line.compositionText)); }

int SoftKeyOf(char16_t ch) {
  for (int i = 0; i < kKeyCount; ++i) {
    if (kKeyStrokes[i].ch == ch) return i;
  }
  return -1;
}

namespace {

const UINT kReadCaret = WM_APP + 1;
const UINT kReadFocus = WM_APP + 2;

}  // namespace

Application::Application(bool withEdit) : withEdit_(withEdit) {
  // The event must exist before the thread starts, because Run signals it. Waiting for it means
  // window_ and edit_ are set before the constructor returns, unless the 10 seconds run out.
  ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  thread_ = CreateThread(nullptr, 0, &Application::Run, this, 0, nullptr);
  WaitForSingleObject(ready_, 10000);
}

Application::~Application() {
  // Only the thread that made a window can destroy it, so the close is posted: WM_CLOSE leads to
  // WM_DESTROY, which posts the quit message that ends the loop in Run.
  if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
  WaitForSingleObject(thread_, 10000);
  CloseHandle(thread_);
  CloseHandle(ready_);
}

CaretInfoState Application::ReadCaret() {
  CaretInfoState state = {};
  // The call blocks until Proc has filled state on the other thread, so passing the address of a
  // local is sound. GetCaretPos and GetFocus must run there because they answer for the calling
  // thread.
  SendMessageW(window_, kReadCaret, 0, reinterpret_cast<LPARAM>(&state));
  return state;
}

HWND Application::Focus() { return reinterpret_cast<HWND>(SendMessageW(window_, kReadFocus, 0, 0)); }

LRESULT CALLBACK Application::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReadCaret) {
    CaretInfoState* state = reinterpret_cast<CaretInfoState*>(lParam);
    POINT p;
    GetCaretPos(&p);
    HWND focus = GetFocus();
    // GetCaretPos gives client coordinates of the window that owns the caret, here taken to be the
    // focus window.
    ClientToScreen(focus, &p);
    HDC dc = GetDC(focus);
    TEXTMETRICW tm;
    GetTextMetricsW(dc, &tm);
    ReleaseDC(focus, dc);
    *state = CaretInfoState{p.x, p.y, tm.tmMaxCharWidth, tm.tmHeight};
    return 1;
  }
  if (message == kReadFocus) return reinterpret_cast<LRESULT>(GetFocus());
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

DWORD WINAPI Application::Run(void* self) {
  Application* app = static_cast<Application*>(self);
  static bool registered = false;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  // The flag is shared by all Application objects, so later ones reuse the class.
  if (!registered) {
    WNDCLASSW cls = {};
    cls.lpfnWndProc = Proc;
    cls.hInstance = instance;
    cls.lpszClassName = L"TekaTestApplication";
    RegisterClassW(&cls);
    registered = true;
  }
  app->window_ = CreateWindowExW(0, L"TekaTestApplication", L"app", WS_POPUP | WS_VISIBLE, 30, 40, 170, 120,
                                 nullptr, nullptr, instance, nullptr);
  SetForegroundWindow(app->window_);
  if (app->withEdit_) {
    app->edit_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 5, 7, 160, 100,
                                 app->window_, nullptr, instance, nullptr);
    SetFocus(app->edit_);
    SendMessageW(app->edit_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"first line\r\nsecond"));
    // Equal ends place the caret without selecting. "first line" and its line break take positions
    // 0 to 11, so 14 lies after "se" on the second line.
    SendMessageW(app->edit_, EM_SETSEL, 14, 14);
  } else {
    SetFocus(app->window_);
  }
  // Signalled last, so that the constructor returns with focus, text and caret in place.
  SetEvent(app->ready_);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
