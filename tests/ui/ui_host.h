// A panel host for the user interface's tests: it records what the input
// method sends to the application through IIMCallback, makes the SIP window
// as a child of its own panel window as the device's host does, taps the
// windows with stylus messages and types on the keyboard with SendInput.
#pragma once

#include <functional>
#include <windows.h>

#include <string>
#include <vector>

#include "ime/ui/caret_follow.h"
#include "ime/ui/key_stroke.h"
#include "platform/device/sip_api.h"
#include "tests/support/device_files.h"
#include "tests/support/recording_callback.h"

// SendCharEvents pairs of a soft key's release (Enter, Tab, Up, Down).
std::vector<std::string> ReleaseEventsOf(unsigned vk);

// Options in the settings key, written before the panel is made.
struct PanelOptions {
  int assoc = -1;      // "4ChOnly"; -1 leaves the value out
  int freqAdjust = -1; // "4ChStop"
  int curfollow = -1;  // "Curfollow"
  int partialSelect = 0;  // "PartialSelect": these tests run with it off unless they say otherwise
  int sentence = 0;       // "Sentence": off unless a test says otherwise
};

class UiTest : public DeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The library's load as far as the ui goes (its attach, then the host's
  // RegisterCallback), and its unload (the ui's detach, the settings and the
  // engine back to their values at load). SetUp and TearDown run them; a case
  // that needs a fresh load in between runs both.
  // module: the library's module handle at its attach; null for this
  // program's own, which holds the panel's bitmaps.
  void LoadModule(HINSTANCE module = nullptr);
  void UnloadModule();

  // Writes a code table with its prefix index from "code text" lines.
  void InstallTable(const std::vector<std::string>& lines);
  // NiTable with an association index for 你, loaded as the library's load does.
  void InstallNiTableWithAssociation();
  void WriteOptions(const PanelOptions& options);
  // Makes the host's panel window and the SIP window in it, then pumps.
  void OpenPanel();
  void OpenPanel(const PanelOptions& options) {
    WriteOptions(options);
    OpenPanel();
  }
  // Destroys the host's panel window, and with it the SIP window.
  void ClosePanel();

  // Stylus on the SIP window, client pixels.
  void Press(int x, int y);
  void Lift(int x, int y);
  void TapAt(int x, int y) {
    Press(x, y);
    Lift(x, y);
  }
  // The centre of soft key index, in client pixels at the display scale.
  POINT KeyCentre(int index) const;
  void TapKey(int index);
  // Taps the soft keys of the characters of text (letters, digits, marks).
  void TapText(const std::string& text);
  // Stylus on the candidate bar, client pixels.
  void TapBar(int x, int y);

  // The stylus as the platform's pointer: SetCursorPos and SendInput, in
  // screen pixels, pumped until the recording settles.
  void ClickScreen(POINT at);
  // Presses at from, moves one pixel right (which starts a drag), then to
  // to, and lifts there.
  void DragScreen(POINT from, POINT to);

  // The modes as a user sets them: CapsLock (a hotkey message) for the input
  // method's caps lock, then the bar's mode button for English or Chinese
  // (capture mode stays) and its punctuation button for the marks, each only
  // where the mode differs. Capture mode must be on (the bar shown).
  void ArrangeModes(bool english, bool capsOn, bool chinesePunct);

  // Hardware keys through SendInput: vk down and up, with modifier keys held.
  void TypeKey(WORD vk, std::initializer_list<WORD> held = {});
  void TypeKeys(std::initializer_list<WORD> keys);
  // Delivers posted messages until nothing new arrives.
  void PumpUntilSettled();
  // Delivers messages until done() holds, for at most about two seconds (a
  // busy display can hold a key back longer than the settling pause);
  // returns done() at the end.
  bool PumpUntil(const std::function<bool()>& done);

  // Whether some window holds a hotkey: it cannot be registered again.
  bool HotkeyHeld(UINT modifiers, UINT vk);
  RECT BarRect() const;
  // The candidate bar's centre of a button (BarButton), client pixels.
  POINT ButtonCentre(int button) const;
  void TapButton(int button) {
    const POINT p = ButtonCentre(button);
    TapBar(p.x, p.y);
  }

  // What the candidate line model holds for the bar, UTF-8.
  static std::string LineText();
  static std::string Composition();

  std::vector<std::string> Events() const { return host_.events; }
  void ClearEvents() { host_.events.clear(); }

  RecordingCallback host_;
  HWND panel_ = nullptr;
  HWND sip_ = nullptr;
  HWND probe_ = nullptr;  // a window of the test's own, for hotkey probes
};

// A code table whose code "ni" has more candidates than one page and two
// words, "nihao" and "nimen", for the association of 你.
const std::vector<std::string>& NiTable();
// The first candidates of "ni", in the table's order, UTF-8.
extern const char* const kNiCandidates[];
const int kNiCandidateCount = 20;

// An application on a thread of its own: a top-level window brought to the
// foreground, with an edit control holding the focus (and so the caret), or
// without one.
class Application {
 public:
  explicit Application(bool withEdit);
  ~Application();
  HWND window() const { return window_; }
  HWND edit() const { return edit_; }
  // The caret in screen pixels and the focus window's metrics, read on the
  // application's thread.
  CaretInfoState ReadCaret();
  // The application thread's focus window.
  HWND Focus();

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static DWORD WINAPI Run(void* self);

  bool withEdit_;
  HANDLE ready_;
  HANDLE thread_;
  HWND window_ = nullptr;
  HWND edit_ = nullptr;
};

// Index of the soft key that types ch (first match in the table), or -1.
int SoftKeyOf(char16_t ch);
