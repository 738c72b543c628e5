/*
 * Drives a running device through a text script: the script is turned into a list of steps first,
 * and then the steps run one after another against the live windows. Parsers fill a ScriptStep and
 * touch no window; runners act through the stylus, hardware keys or dialogs, or compare what the
 * screen and windows show, and put failures into a StepOutcome. The table joins each step name to
 * its parser and runner. Between steps the loop pumps messages and waits for the note application,
 * so a runner starts from settled windows. The bar steps also share remembered positions, which
 * makes their order in a script matter.
 */
#include "device/script_runner.h"

#include <cstdarg>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "device/device_window.h"
#include "device/focus_guard.h"
#include "device/host_callback.h"
#include "device/input_inject.h"
#include "device/install_flow.h"
#include "device/note_process.h"
#include "device/options_driver.h"
#include "device/panel_host.h"
#include "device/pump.h"
#include "device/screen_capture.h"
#include "device/script.h"
#include "device/soft_keys.h"
#include "device/text_utf8.h"
#include "ime/engine/module_values.h"
#include "ime/ui/bar_place.h"

namespace {

// 1 << 20 is 1048576 bytes; a file of exactly that size is still read, a larger one is refused.
const int kMaxScriptBytes = 1 << 20;
const int kMessageUnits = kStepMessageUnits;
const int kNoteUnits = 4096;
// Lowest match ratio the picture steps accept, so a few differing pixels do not fail a step.
const double kPictureMatch = 0.97;
// The quiet times say how long messages must stay away before the device counts as settled: 60 ms
// between steps, 300 ms for the wait step and before the first step. kQuietLimitMs bounds both, so
// a window that keeps producing messages cannot hang the script.
const DWORD kStepQuietMs = 60;
const DWORD kWaitQuietMs = 300;
const DWORD kQuietLimitMs = 5000;
const DWORD kHelpWaitMs = 10000;
const DWORD kDisplayWaitMs = 3000;

// Handles messages until the screen is final: the topmost windows have been
// put back on top and nothing is pending.
void WaitForDisplay() {
  // The elapsed time is an unsigned difference, which stays right when the tick counter wraps.
  // After kDisplayWaitMs the wait is given up and the picture is taken of whatever shows.
  DWORD start = GetTickCount();
  while (ReshowPending() && GetTickCount() - start < kDisplayWaitMs) PumpFor(20);
  PumpUntilQuiet(kStepQuietMs, kQuietLimitMs);
}

// Text for messages: line breaks and tabs written as escapes.
void Visible(const wchar_t* text, wchar_t* out, int units) {
  int n = 0;
  // An escape writes two units and the terminator needs one more, so the loop stops while there is
  // room for them. With units 200 the last character starts at n = 196 at the latest, fills 196
  // and 197, and the terminator goes to 198. Longer text is cut without notice.
  for (const wchar_t* c = text; *c && n < units - 3; ++c) {
    if (*c == L'\n') {
      out[n++] = L'\\';
      out[n++] = L'n';
    } else if (*c == L'\t') {
      out[n++] = L'\\';
      out[n++] = L't';
    } else {
      out[n++] = *c;
    }
  }
  out[n] = 0;
}

// EnumThreadWindows calls this for each window of the thread; result carries the address of the
// caller's HWND. A hidden bar is passed over, so to the steps it is the same as no bar.
BOOL CALLBACK FindBarWindow(HWND window, LPARAM result) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"DuloPanel") == 0 && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(result) = window;
    // FALSE ends the enumeration, so the first visible match wins.
    return FALSE;
  }
  return TRUE;
}

// The input method's visible candidate bar, or null.
HWND CandidateBar() {
  HWND bar = nullptr;
  // Searches the windows of the calling thread only: the input method runs in this process, and
  // its bar is found only when the steps run on the thread that created it. Without a match bar
  // stays null.
  EnumThreadWindows(GetCurrentThreadId(), FindBarWindow, reinterpret_cast<LPARAM>(&bar));
  return bar;
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// Gives the class name for a failure message. A null window gives "(none)", so callers may pass
// the result of a lookup unchecked.
void DescribeWindow(HWND window, wchar_t* out, int units) {
  wchar_t name[64] = L"(none)";
  if (window != nullptr) GetClassNameW(window, name, 64);
  lstrcpynW(out, name, units);
}

void TapSoftKey(const ScriptStep& step, StepOutcome* outcome) {
  HWND sip = InputMethodWindow();
  // Fail returns void, so "return outcome->Fail(...)" records the message and leaves the runner in
  // one statement. The same form is used throughout the runners.
  if (sip == nullptr || !IsWindowVisible(sip)) return outcome->Fail(L"the input panel is not shown");
  POINT p = SoftKeyCentre(step.index, DisplayScaleOfScreen());
  ClientToScreen(sip, &p);
  // A tap goes to whatever window is topmost at the point. Checking first names the covering
  // window in the failure instead of sending the tap to the wrong one.
  HWND under = WindowFromPoint(p);
  if (under != sip) {
    wchar_t name[64];
    DescribeWindow(under, name, 64);
    return outcome->Fail(L"the soft key at (%ld, %ld) is covered by a window of class %ls", p.x, p.y, name);
  }
  if (!TapScreen(p.x, p.y)) outcome->Fail(L"the stylus did not reach (%ld, %ld)", p.x, p.y);
}

// x and y are client pixels of the bar as it is displayed, already scaled; RunBar passes a
// button's centre in the same units.
void TapBar(int x, int y, StepOutcome* outcome) {
  HWND bar = CandidateBar();
  if (bar == nullptr) return outcome->Fail(L"there is no candidate bar");
  POINT p = {x, y};
  ClientToScreen(bar, &p);
  if (!TapScreen(p.x, p.y)) outcome->Fail(L"the stylus did not reach (%ld, %ld)", p.x, p.y);
}

// Where the last drag-bar should have put the bar's top-left corner.
POINT DragTarget = {0, 0};
// Where the last expect-bar that held found the bar's top-left corner.
POINT LastBarPlace = {0, 0};
// Set by the first expect-bar that compares a position and finds it right. It is never cleared, so
// it outlives a restart step.
bool HaveBarPlace = false;

// Presses, moves and lifts the stylus on the bar, and records in DragTarget where the bar ought to
// end up. It does not check the result; a later "expect-bar dragged" does.
void DragBar(int dx, int dy, StepOutcome* outcome) {
  HWND bar = CandidateBar();
  if (bar == nullptr) return outcome->Fail(L"there is no candidate bar");
  RECT before;
  GetWindowRect(bar, &before);
  // Has to come from the rectangle read before the stylus moves, because the drag changes the
  // window's position. The wish is kept raw, even if it lies off the screen; ExpectBar applies the
  // placing rule to it.
  DragTarget = {before.left + dx, before.top + dy};
  int scale = DisplayScaleOfScreen();
  // The composition row left of the buttons holds neither a candidate nor a button.
  POINT p = {60 * scale, 24 * scale};
  ClientToScreen(bar, &p);
  if (!MoveStylus(p.x, p.y)) return outcome->Fail(L"the stylus did not reach (%ld, %ld)", p.x, p.y);
  PressStylus();
  // A first small movement starts the drag without moving the bar; from
  // there the stylus goes DX, DY further in small steps, as a hand would.
  POINT start = {p.x + 1, p.y};
  MoveStylus(start.x, start.y);
  // One step for every four pixels of the longer direction, plus one, so steps is never zero and a
  // jump stays below four pixels. For DX 40, DY -8 that is 40 / 4 + 1 = 11 steps.
  int steps = (abs(dx) > abs(dy) ? abs(dx) : abs(dy)) / 4 + 1;
  // Multiplying before dividing keeps rounding from adding up: with 40 in 11 steps the offsets are
  // 3, 7, 10 and so on, and the last step, i == steps, lands on exactly dx and dy.
  for (int i = 1; i <= steps; ++i) MoveStylus(start.x + dx * i / steps, start.y + dy * i / steps);
  LiftStylus();
}

// Compares the whole note, not a part of it. Only the failure message shows line breaks and tabs
// as escapes, and there the note is cut to fit 200 units.
void ExpectNote(const ScriptStep& step, StepOutcome* outcome) {
  static wchar_t note[kNoteUnits];
  ReadNoteText(note, kNoteUnits);
  if (lstrcmpW(note, step.text) == 0) return;
  // Twice the step's text size, since each character may become a two-unit escape: 255 line breaks
  // need 510 units and the terminator.
  wchar_t want[kStepTextUnits * 2], got[200];
  Visible(step.text, want, kStepTextUnits * 2);
  Visible(note, got, 200);
  outcome->Fail(L"the note holds \"%ls\", expected \"%ls\"", got, want);
}

// The input panel the bar keeps clear of: the input method's window and the
// host's panel around it, while they are shown.
bool PanelOnScreen(PixelRect* panel) {
  // Returns false and leaves *panel untouched when the input method's window is missing or hidden,
  // so callers must test the result before they use the rectangle.
  HWND sip = InputMethodWindow();
  RECT r;
  if (sip == nullptr || !IsWindowVisible(sip) || !GetWindowRect(sip, &r)) return false;
  RECT host;
  // The host's panel can reach beyond the input method's own window, so the union of both is the
  // area to keep clear. Without a parent the window's own rectangle is used.
  if (GetParent(sip) != nullptr && GetWindowRect(GetParent(sip), &host)) UnionRect(&r, &r, &host);
  *panel = PixelRect{r.left, r.top, r.right, r.bottom};
  return true;
}

// Where the input method's rule puts a bar of the given size for a wish:
// on the screen and clear of the panel.
POINT PlaceOnScreen(const BarWish& wish, int width, int height) {
  PixelRect panel;
  // A hidden panel is passed on as null rather than as an empty rectangle, so only the screen
  // limits the place.
  const bool shown = PanelOnScreen(&panel);
  const BarPoint at = FinalBarPlace(wish, width, height, PixelRect{0, 0, ScreenWidth(), ScreenHeight()},
                                    shown ? &panel : nullptr);
  return POINT{at.x, at.y};
}

// Where the bar belongs below the note application's caret: one widest
// character right of it and half a line below its line, by the metrics of a
// fresh device context of the focused window (which is what the input
// method's caret probe reads), or above the line where below it would cover
// the panel. The application is another process: its thread's caret.
bool CaretPlace(int barWidth, int barHeight, POINT* place) {
  GUITHREADINFO thread = {};
  // GetGUIThreadInfo fails unless cbSize holds the size of the structure.
  thread.cbSize = sizeof thread;
  if (NoteThread() == 0 || !GetGUIThreadInfo(NoteThread(), &thread) || thread.hwndCaret == nullptr) return false;
  // The metrics come from the focused window; the caret's window stands in when the thread reports
  // no focus.
  HWND focus = thread.hwndFocus != nullptr ? thread.hwndFocus : thread.hwndCaret;
  POINT caret = {thread.rcCaret.left, thread.rcCaret.top};
  // rcCaret is in client coordinates of hwndCaret, not of the focused window, so that window must
  // do the conversion.
  ClientToScreen(thread.hwndCaret, &caret);
  HDC dc = GetDC(focus);
  TEXTMETRICW metrics;
  bool ok = GetTextMetricsW(dc, &metrics) != FALSE;
  ReleaseDC(focus, dc);
  if (!ok) return false;
  *place = PlaceOnScreen(WishBelowCaret(caret.x, caret.y, metrics.tmMaxCharWidth, metrics.tmHeight), barWidth,
                         barHeight);
  return true;
}

// Where a new bar belongs: 10 pixels from the left and 64 above the bottom,
// unless that leaves the screen or covers the input panel's keyboard.
POINT HomeOfBar(int width, int height) {
  // On a screen 320 pixels high the wish is (10, 256). A bar 34 pixels high then ends at 290 and
  // fits; a size or panel that does not fit is left to PlaceOnScreen.
  return PlaceOnScreen(BarWish{{10, ScreenHeight() - 64}, false, 0}, width, height);
}

// The bar lies wholly on the screen and meets no part of the shown panel.
void ExpectBarClear(const RECT& bar, StepOutcome* outcome) {
  if (bar.left < 0 || bar.top < 0 || bar.right > ScreenWidth() || bar.bottom > ScreenHeight()) {
    return outcome->Fail(L"the bar (%ld, %ld)-(%ld, %ld) leaves the %d x %d screen", bar.left, bar.top, bar.right,
                         bar.bottom, ScreenWidth(), ScreenHeight());
  }
  PixelRect panel;
  // Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: a bar
  // ending at 200 above a panel starting at 200 passes.
  if (PanelOnScreen(&panel) && bar.left < panel.right && panel.left < bar.right && bar.top < panel.bottom &&
      panel.top < bar.bottom) {
    outcome->Fail(L"the bar (%ld, %ld)-(%ld, %ld) covers the panel (%d, %d)-(%d, %d)", bar.left, bar.top, bar.right,
                  bar.bottom, panel.left, panel.top, panel.right, panel.bottom);
  }
}

// Most places work out a wanted top-left corner and share the exact comparison at the end. Hidden,
// clear and off-caret are decided on their own and return early.
void ExpectBar(const ScriptStep& step, StepOutcome* outcome) {
  HWND bar = CandidateBar();
  // Must come before the test for a missing bar, because here a missing bar is the success.
  if (step.index == kBarHidden) {
    if (bar != nullptr) outcome->Fail(L"the candidate bar is shown");
    return;
  }
  if (bar == nullptr) return outcome->Fail(L"there is no candidate bar");
  RECT r;
  GetWindowRect(bar, &r);
  POINT want = {step.x, step.y};
  int scale = DisplayScaleOfScreen();
  if (step.index == kBarAtHome) {
    want = HomeOfBar(r.right - r.left, r.bottom - r.top);
    // A bar at home must also have its starting size, 202 x 34 units times the display scale: at
    // scale 2 that is 404 x 68 pixels.
    if (r.right - r.left != 202 * scale || r.bottom - r.top != 34 * scale) {
      return outcome->Fail(L"the bar is %ld x %ld, expected %d x %d", r.right - r.left, r.bottom - r.top,
                           202 * scale, 34 * scale);
    }
  } else if (step.index == kBarAtCaret && !CaretPlace(r.right - r.left, r.bottom - r.top, &want)) {
    return outcome->Fail(L"the note box has no caret");
  } else if (step.index == kBarDragged) {
    // The dragged bar obeys the same placing rule as any other, so a drag past the screen's edge
    // or onto the panel expects the corrected place and not the raw DragTarget.
    want = PlaceOnScreen(BarWish{{DragTarget.x, DragTarget.y}, false, 0}, r.right - r.left, r.bottom - r.top);
  } else if (step.index == kBarClear) {
    return ExpectBarClear(r, outcome);
  } else if (step.index == kBarOffCaret) {
    POINT caret;
    if (!CaretPlace(r.right - r.left, r.bottom - r.top, &caret)) return outcome->Fail(L"the note box has no caret");
    // Fails only when both coordinates agree with the caret's place; a difference in one of them
    // is enough to pass.
    if (r.left == caret.x && r.top == caret.y) {
      outcome->Fail(L"the bar is at (%ld, %ld), where following the caret puts it", r.left, r.top);
    }
    return;
  } else if (step.index == kBarKept) {
    if (!HaveBarPlace) return outcome->Fail(L"no earlier expect-bar found the bar");
    want = LastBarPlace;
  }
  if (r.left != want.x || r.top != want.y) {
    return outcome->Fail(L"the bar is at (%ld, %ld), expected (%ld, %ld)", r.left, r.top, want.x, want.y);
  }
  // Reached only after a position was compared and held. Hidden, clear and off-caret return
  // earlier and leave the remembered place as it was, so "kept" refers to the last compared
  // position.
  LastBarPlace = want;
  HaveBarPlace = true;
}

// The note application is in front with the focus in its note box.
void ExpectFocus(StepOutcome* outcome) {
  HWND focus = NoteFocus();
  HWND front = GetForegroundWindow();
  // Three things must hold: the note application has a focus, that focus is its note box, and its
  // window is the foreground one. The null test keeps two missing windows from counting as equal.
  if (focus != nullptr && focus == NoteEdit() && front == NoteWindow()) return;
  wchar_t focusName[64], frontName[64];
  DescribeWindow(focus, focusName, 64);
  DescribeWindow(front, frontName, 64);
  outcome->Fail(L"the focus is on %ls and %ls is in front", focusName, frontName);
}

// Waits for the viewer, reads its text, closes it and only then judges the text, so the viewer is
// asked to close on a failure as well.
void ExpectHelp(const ScriptStep& step, StepOutcome* outcome) {
  DWORD start = GetTickCount();
  HWND viewer = nullptr;
  while (viewer == nullptr && GetTickCount() - start < kHelpWaitMs) {
    PumpFor(100);
    viewer = FindWindowW(L"TekaBrowser", nullptr);
  }
  if (viewer == nullptr) return outcome->Fail(L"the help viewer did not open");
  PumpFor(300);
  static wchar_t page[16384];
  // The buffer is static and would still hold the page of an earlier expect-help if the read below
  // fails.
  page[0] = 0;
  HWND text = FindWindowExW(viewer, nullptr, L"Edit", nullptr);
  // The timeout of 2000 ms keeps a viewer that does not answer from blocking the script.
  if (text != nullptr) SendMessageTimeoutW(text, WM_GETTEXT, 16384, reinterpret_cast<LPARAM>(page), SMTO_BLOCK, 2000, nullptr);
  PostMessageW(viewer, WM_CLOSE, 0, 0);
  // Waits until the viewer is gone, within the same limit, so that a following expect-help does
  // not find the old window and read the old page.
  start = GetTickCount();
  while (FindWindowW(L"TekaBrowser", nullptr) != nullptr && GetTickCount() - start < kHelpWaitMs) PumpFor(100);
  if (wcsstr(page, step.text) == nullptr) outcome->Fail(L"the help page does not contain \"%ls\"", step.text);
}

// The bitmap resource id of the input method that is loaded.
bool InputMethodBitmap(int id, Picture* picture) {
  // Looks the module up without loading it or adding a reference, so it works only while the input
  // method is loaded and does not keep the DLL from being unloaded by a later restart.
  HMODULE module = GetModuleHandleW(L"TekaCE.dll");
  if (module == nullptr) return false;
  HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(id));
  bool ok = PictureOfBitmap(bitmap, picture);
  if (bitmap != nullptr) DeleteObject(bitmap);
  return ok;
}

// Copies a rectangle, right and bottom exclusive, into a new picture with three bytes a pixel and
// no padding between rows. In a part 10 wide, pixel (2, 1) starts at byte (1 * 10 + 2) * 3 = 36.
// The rectangle must lie inside the source, as nothing is clipped here.
Picture Crop(const Picture& from, int left, int top, int right, int bottom) {
  Picture part;
  part.width = right - left;
  part.height = bottom - top;
  part.rgb.resize(static_cast<size_t>(part.width) * part.height * 3);
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      const uint8_t* p = from.At(left + x, top + y);
      uint8_t* q = part.rgb.data() + (static_cast<size_t>(y) * part.width + x) * 3;
      q[0] = p[0];
      q[1] = p[1];
      q[2] = p[2];
    }
  }
  return part;
}

// Compares the screen with bitmaps taken from the loaded DLL itself. The bitmaps are unscaled, so
// the scale goes to the comparison along with them, and screen positions inside the bar are
// multiplied by it.
void ExpectPicture(const ScriptStep& step, StepOutcome* outcome) {
  WaitForDisplay();
  Picture screen;
  if (!CaptureScreen(&screen)) return outcome->Fail(L"the screen cannot be read");
  int scale = DisplayScaleOfScreen();
  HWND bar = CandidateBar();
  // Stays empty when there is no bar. The keyboard comparison receives it because the bar is a
  // separate window that may lie over the keys.
  RECT barRect = {0, 0, 0, 0};
  if (bar != nullptr) GetWindowRect(bar, &barRect);
  if (step.index == kPictureKeyboard) {
    HWND sip = InputMethodWindow();
    Picture keyboard;
    if (sip == nullptr || !IsWindowVisible(sip)) return outcome->Fail(L"the input panel is not shown");
    if (!InputMethodBitmap(101, &keyboard)) return outcome->Fail(L"TekaCE.dll has no bitmap 101");
    RECT at;
    GetWindowRect(sip, &at);
    CompareResult result = ComparePicture(screen, at.left, at.top, keyboard, scale, &barRect, 1, 8);
    if (MatchRatio(result) < kPictureMatch) {
      outcome->Fail(L"the keyboard area matches bitmap 101 in %d of %d pixels", result.matched, result.compared);
    }
    return;
  }
  if (bar == nullptr) return outcome->Fail(L"there is no candidate bar");
  Picture background;
  if (!InputMethodBitmap(107, &background)) return outcome->Fail(L"TekaCE.dll has no bitmap 107");
  POINT origin = {0, 0};
  ClientToScreen(bar, &origin);
  // The help and close buttons never change their face, and the text rows
  // end above them: they are compared whole.
  for (int button : {kBarHelp, kBarClose}) {
    const PixelRect& r = kBarButtonLayout[button];
    Picture face = Crop(background, r.left, r.top, r.right, r.bottom);
    CompareResult result = ComparePicture(screen, origin.x + r.left * scale, origin.y + r.top * scale,
                                          face, scale, nullptr, 0, 8);
    if (MatchRatio(result) < kPictureMatch) {
      return outcome->Fail(L"bar button %d matches bitmap 107 in %d of %d pixels", button, result.matched,
                           result.compared);
    }
  }
}

// Declared ahead because TakeScreenshot uses it before its definition below.
bool ExpandPath(const wchar_t* path, wchar_t* out, int units);

void TakeScreenshot(const ScriptStep& step, StepOutcome* outcome) {
  wchar_t path[MAX_PATH];
  if (!ExpandPath(step.text, path, MAX_PATH)) return outcome->Fail(L"the path is too long");
  WaitForDisplay();
  Picture screen;
  if (!CaptureScreen(&screen)) return outcome->Fail(L"the screen cannot be read");
  if (!SavePng(screen, path)) return outcome->Fail(L"cannot write %ls", path);
  PrintLine(L"screenshot: %ls", path);
}

void TapStripButton(StripButton button, StepOutcome* outcome) {
  // The button's rectangle is in client coordinates of the device's main window, hence the
  // conversion before the tap.
  const RECT& r = Device.layout.buttons[button];
  POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(Device.main, &p);
  if (!TapScreen(p.x, p.y)) outcome->Fail(L"the stylus did not reach (%ld, %ld)", p.x, p.y);
}

// Has the plain signature that the options dialog functions take as their way to open the dialog.
// It cannot hand an outcome back, so the tap's own result is dropped and the steps report the
// error text those functions fill in.
void TapOptionsButton() {
  StepOutcome ignored;
  TapStripButton(kStripOptions, &ignored);
}

// A path of the script with its %VARIABLES% filled in.
bool ExpandPath(const wchar_t* path, wchar_t* out, int units) {
  DWORD n = ExpandEnvironmentStringsW(path, out, static_cast<DWORD>(units));
  // The call returns the length it needs with the terminator, or 0 on failure. A value above units
  // means the result did not fit, and out must not be used; a value equal to units just fits.
  return n > 0 && n <= static_cast<DWORD>(units);
}

// ---- The steps: a parser and a runner each, and the table of them -------

// The parsers return null, or what is wrong with the argument.
const wchar_t* const kWrongShape = L"wrong argument";

bool OneWord(const StepArgument& a) { return a.first[0] != 0 && a.second[0] == 0; }
bool Is(const wchar_t* word, const wchar_t* name) { return lstrcmpiW(word, name) == 0; }

const wchar_t* ParseNothing(const StepArgument& a, ScriptStep*) {
  return a.first[0] == 0 ? nullptr : L"takes no argument";
}

// True only for exactly two numbers. A failed parse may already have written x, so callers that go
// on to another meaning must not rely on x and y.
bool ParsePoint(const StepArgument& a, ScriptStep* step) {
  return ParseInt(a.first, &step->x) && ParseInt(a.second, &step->y) && !a.moreWords;
}

const wchar_t* ParseTap(const StepArgument& a, ScriptStep* step) {
  step->index = FindSoftKey(a.first);
  return step->index >= 0 && a.second[0] == 0 ? nullptr : L"no soft key of that name";
}
void RunTap(const ScriptStep& step, StepOutcome* outcome) { TapSoftKey(step, outcome); }

const wchar_t* ParseBar(const StepArgument& a, ScriptStep* step) {
  // A point leaves step->index at its default of -1, and RunBar tells a point from a button by
  // that sign.
  if (ParsePoint(a, step)) return nullptr;
  step->index = FindBarButton(a.first);
  return step->index >= 0 && a.second[0] == 0 ? nullptr : L"no point and no button";
}
void RunBar(const ScriptStep& step, StepOutcome* outcome) {
  if (step.index < 0) return TapBar(step.x, step.y, outcome);
  const POINT p = BarButtonCentre(step.index, DisplayScaleOfScreen());
  TapBar(p.x, p.y, outcome);
}

const wchar_t* ParseOffset(const StepArgument& a, ScriptStep* step) {
  return ParsePoint(a, step) ? nullptr : L"wants two numbers";
}
void RunDragBar(const ScriptStep& step, StepOutcome* outcome) { DragBar(step.x, step.y, outcome); }

const wchar_t* ParseKey(const StepArgument& a, ScriptStep* step) {
  return ParseKeyCombo(a.first, &step->combo) && a.second[0] == 0 ? nullptr : L"no such key";
}
void RunKey(const ScriptStep& step, StepOutcome*) { TypeCombo(step.combo); }

const wchar_t* ParseText(const StepArgument& a, ScriptStep* step) {
  if (a.rest[0] == 0 || lstrlenW(a.rest) >= kStepTextUnits) return L"wants 1 to 255 characters";
  // Checks every character before the script runs, so an untypeable one is reported as a bad line
  // and not halfway through typing.
  for (const wchar_t* c = a.rest; *c; ++c) {
    KeyCombo combo;
    if (!ComboForCharacter(*c, &combo)) return L"no key types a character of it";
  }
  // Takes rest and not the split words, so blanks within the text are typed as written.
  lstrcpynW(step->text, a.rest, kStepTextUnits);
  return nullptr;
}
void RunText(const ScriptStep& step, StepOutcome*) {
  for (const wchar_t* c = step.text; *c; ++c) {
    KeyCombo combo;
    if (ComboForCharacter(*c, &combo)) TypeCombo(combo);
  }
}

void RunWait(const ScriptStep&, StepOutcome*) {
  WaitForDisplay();
  PumpUntilQuiet(kWaitQuietMs, kQuietLimitMs);
}

const wchar_t* ParseEscapedText(const StepArgument& a, ScriptStep* step) {
  return Unescape(a.rest, step->text, kStepTextUnits) ? nullptr : L"a bad escape, or too long";
}

const wchar_t* ParseBarPlace(const StepArgument& a, ScriptStep* step) {
  // The comma expression stores the place and returns null, which means success. Numbers are tried
  // first; "expect-bar 10" has no second number, matches no name either and is refused.
  if (ParsePoint(a, step)) return step->index = kBarAtPoint, nullptr;
  const struct {
    const wchar_t* name;
    BarPlace place;
  } places[] = {{L"home", kBarAtHome}, {L"caret", kBarAtCaret}, {L"hidden", kBarHidden}, {L"dragged", kBarDragged},
                 {L"clear", kBarClear},  {L"kept", kBarKept},
                 {L"off-caret", kBarOffCaret}};
  for (const auto& p : places) {
    if (OneWord(a) && Is(a.first, p.name)) return step->index = p.place, nullptr;
  }
  return kWrongShape;
}

const wchar_t* ParseShown(const StepArgument& a, ScriptStep* step) {
  return OneWord(a) && YesNo(a.first, L"shown", L"hidden", &step->flag) ? nullptr : kWrongShape;
}
// The note application's window over the screen below the strip, down to
// the panel or to the bottom, and the strip showing above it: its last row
// of pixels, below the buttons, has the strip's colour across the screen.
void ExpectNoteWindowPlaced(StepOutcome* outcome) {
  WaitForDisplay();
  RECT want = NoteRect(), got = {0, 0, 0, 0};
  if (NoteWindow() == nullptr || !GetWindowRect(NoteWindow(), &got)) {
    return outcome->Fail(L"the note application has no window");
  }
  if (!EqualRect(&want, &got)) {
    return outcome->Fail(L"the note window lies at (%ld, %ld)-(%ld, %ld), the screen left to it is (%ld, %ld)-(%ld, %ld)",
                         got.left, got.top, got.right, got.bottom, want.left, want.top, want.right, want.bottom);
  }
  Picture screen;
  if (!CaptureScreen(&screen)) return outcome->Fail(L"the screen cannot be read");
  // The strip's bottom edge is exclusive, so its last row is one above it: a strip ending at 26 is
  // sampled at row 25.
  POINT origin = {0, Device.layout.strip.bottom - 1};
  ClientToScreen(Device.main, &origin);
  const int row = origin.y;
  int covered = 0;
  for (int x = 0; x < screen.width; ++x) {
    // A position outside the captured picture counts as covered, which also keeps At from being
    // called out of range.
    const uint8_t* p = screen.Contains(x, row) ? screen.At(x, row) : nullptr;
    if (p == nullptr || p[0] != GetRValue(kStripColour) || p[1] != GetGValue(kStripColour) || p[2] != GetBValue(kStripColour)) {
      ++covered;
    }
  }
  if (covered != 0) outcome->Fail(L"%d pixels of the strip's last row are not the strip's", covered);
}

// Checks the panel's state first and then the note window, whose expected rectangle depends on
// whether the panel is shown.
void RunExpectPanel(const ScriptStep& step, StepOutcome* outcome) {
  if (PanelShown() != step.flag) return outcome->Fail(L"the panel is %ls", PanelShown() ? L"shown" : L"hidden");
  ExpectNoteWindowPlaced(outcome);
}

void RunExpectFocus(const ScriptStep&, StepOutcome* outcome) { ExpectFocus(outcome); }

const wchar_t* ParsePicture(const StepArgument& a, ScriptStep* step) {
  if (OneWord(a) && Is(a.first, L"keyboard")) return step->index = kPictureKeyboard, nullptr;
  if (OneWord(a) && Is(a.first, L"bar")) return step->index = kPictureBar, nullptr;
  return kWrongShape;
}

const wchar_t* ParseYes(const StepArgument& a, ScriptStep* step) {
  return OneWord(a) && YesNo(a.first, L"yes", L"no", &step->flag) ? nullptr : kWrongShape;
}
void RunExpectRegistered(const ScriptStep& step, StepOutcome* outcome) {
  // The message gives the actual state, which is the opposite of the expected flag whenever this
  // fails.
  if (ProductRegistered() != step.flag) outcome->Fail(L"the class is %ls", step.flag ? L"not registered" : L"registered");
}

// The path may hold blanks: the last word is the answer.
const wchar_t* ParsePathAndYes(const StepArgument& a, ScriptStep* step) {
  wchar_t path[kStepTextUnits];
  lstrcpynW(path, a.rest, kStepTextUnits);
  wchar_t* end = path + lstrlenW(path);
  while (end > path && (end[-1] == L' ' || end[-1] == L'\t')) *--end = 0;
  wchar_t* last = wcsrchr(path, L' ');
  if (last == nullptr || !YesNo(last + 1, L"yes", L"no", &step->flag)) return kWrongShape;
  while (last > path && last[-1] == L' ') --last;
  *last = 0;
  if (path[0] == 0) return L"no path";
  lstrcpynW(step->text, path, kStepTextUnits);
  return nullptr;
}
void RunExpectFile(const ScriptStep& step, StepOutcome* outcome) {
  wchar_t path[MAX_PATH];
  if (!ExpandPath(step.text, path, MAX_PATH)) return outcome->Fail(L"the path is too long");
  if (DeviceFileExists(path) != step.flag) outcome->Fail(L"%ls %ls", path, step.flag ? L"is missing" : L"exists");
}

const wchar_t* ParsePath(const StepArgument& a, ScriptStep* step) {
  // The path as written must be one word, but a variable in it may still expand to text with
  // blanks, because the expansion happens when the step runs.
  if (!OneWord(a)) return L"wants one path";
  lstrcpynW(step->text, a.first, kStepTextUnits);
  return nullptr;
}

// "cancel" opens the dialog and cancels it (control 0); otherwise on or off
// and the option's name.
const wchar_t* ParseOption(const StepArgument& a, ScriptStep* step) {
  if (OneWord(a) && Is(a.first, L"cancel")) return step->index = 0, nullptr;
  step->index = OptionControlId(a.second);
  if (!YesNo(a.first, L"on", L"off", &step->flag) || a.moreWords) return kWrongShape;
  // Control 0 means cancel to RunOptions, so an unknown name, which also gives 0, has to be
  // refused here or it would run as a cancel.
  return step->index != 0 ? nullptr : L"no such option";
}
void RunOptions(const ScriptStep& step, StepOutcome* outcome) {
  wchar_t error[kMessageUnits];
  if (!SetOptionInDialog(step.index, step.flag, TapOptionsButton, error, kMessageUnits)) outcome->Fail(L"%ls", error);
}

// The part of the screen that a picture changed, as a person sees it: the
// columns and rows where many pixels differ (a caret that stopped blinking
// changes a thin line only). False when nothing changed.
bool ChangedArea(const Picture& before, const Picture& after, RECT* area) {
  // Pictures of different sizes cannot be compared pixel by pixel; this returns before *area is
  // written.
  if (before.width != after.width || before.height != after.height) return false;
  std::vector<int> columns(after.width, 0), rows(after.height, 0);
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      const uint8_t* a = before.At(x, y);
      const uint8_t* b = after.At(x, y);
      if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++columns[x], ++rows[y];
    }
  }
  *area = RECT{after.width, after.height, 0, 0};
  for (int x = 0; x < after.width; ++x) {
    // A column counts when at least an eighth of its pixels differ, and the same goes for rows
    // below. On a 240 x 320 screen a column needs 40 and a row 30, so a caret 12 pixels high is
    // ignored. If no line counts, the area keeps its inverted start value and the last test
    // returns false.
    if (columns[x] < after.height / 8) continue;
    if (x < area->left) area->left = x;
    area->right = x + 1;
  }
  for (int y = 0; y < after.height; ++y) {
    if (rows[y] < after.width / 8) continue;
    if (y < area->top) area->top = y;
    area->bottom = y + 1;
  }
  return area->left < area->right && area->top < area->bottom;
}

// Within a tenth: a font of so many points comes out a pixel larger or
// smaller at another resolution, and the dialog's units with it.
bool NearSize(long got, int want) { return got * 10 >= want * 9L && got * 10 <= want * 11L; }

// Opens the options dialog, measures its window, checks on a picture of the
// screen (against one taken just before) that what shows is that window, and
// cancels it. The picture goes to %TEKA_SHOTS%\\options-WIDTH.png when
// TEKA_SHOTS is set, for a person to look at.
void ExpectOptionsSize(const ScriptStep& step, StepOutcome* outcome) {
  // The screen must be at rest before the first picture, as any later repaint would count as a
  // change made by the dialog.
  WaitForDisplay();
  Picture before, shown;
  if (!CaptureScreen(&before)) return outcome->Fail(L"the screen cannot be read");
  RECT window;
  wchar_t error[kMessageUnits];
  if (!PictureOptionsDialog(TapOptionsButton, &shown, &window, error, kMessageUnits)) {
    return outcome->Fail(L"%ls", error);
  }
  wchar_t path[MAX_PATH];
  wchar_t pattern[64];
  // The doubled percent signs print as single ones, so a screen 240 wide gives
  // "%TEKA_SHOTS%\options-240.png", which ExpandPath then fills in.
  _snwprintf(pattern, 64, L"%%TEKA_SHOTS%%\\options-%d.png", ScreenWidth());
  // An unset variable would stay in the path as its literal name, so its presence is tested first.
  // The picture is saved before the checks and is there to look at even when they fail; a failed
  // save does not fail the step.
  if (GetEnvironmentVariableW(L"TEKA_SHOTS", nullptr, 0) != 0 && ExpandPath(pattern, path, MAX_PATH) &&
      SavePng(shown, path)) {
    PrintLine(L"screenshot: %ls", path);
  }
  const long width = window.right - window.left, height = window.bottom - window.top;
  if (!NearSize(width, step.x) || !NearSize(height, step.y)) {
    return outcome->Fail(L"the options dialog is %ld x %ld pixels, expected %d x %d", width, height, step.x, step.y);
  }
  // The picture: the screen changed in the dialog's window only, and over
  // most of the part of it that lies on the screen.
  RECT seen;
  if (!ChangedArea(before, shown, &seen)) return outcome->Fail(L"the options dialog does not show on the screen");
  // The dialog may reach past the screen's edges, where the picture shows nothing, so only its
  // visible part is the measure for the two checks below.
  RECT onScreen = {window.left < 0 ? 0 : window.left, window.top < 0 ? 0 : window.top,
                   window.right > shown.width ? shown.width : window.right,
                   window.bottom > shown.height ? shown.height : window.bottom};
  const bool inside = seen.left >= onScreen.left && seen.top >= onScreen.top && seen.right <= onScreen.right &&
                      seen.bottom <= onScreen.bottom;
  // At least nine tenths in each direction: with 200 visible columns the change must span 180. The
  // edges of the dialog may match the old screen by chance and need not count.
  const bool most = (seen.right - seen.left) * 10 >= (onScreen.right - onScreen.left) * 9 &&
                    (seen.bottom - seen.top) * 10 >= (onScreen.bottom - onScreen.top) * 9;
  if (!inside || !most) {
    outcome->Fail(L"the screen changed at (%ld, %ld)-(%ld, %ld), the options dialog lies at (%ld, %ld)-(%ld, %ld)",
                  seen.left, seen.top, seen.right, seen.bottom, window.left, window.top, window.right, window.bottom);
  }
}

const wchar_t* ParseSize(const StepArgument& a, ScriptStep* step) {
  return ParsePoint(a, step) && step->x > 0 && step->y > 0 ? nullptr : L"wants a width and a height";
}

void RunPanel(const ScriptStep&, StepOutcome* outcome) { TapStripButton(kStripPanel, outcome); }

void RunRestart(const ScriptStep&, StepOutcome* outcome) {
  // The release goes first so the DLL can unload and the next start loads it afresh. A failed
  // release is recorded, but the start is still tried so that later steps have an input method.
  if (!StopInputMethod()) outcome->Fail(L"TekaCE.dll stayed loaded after its release");
  if (!StartInputMethod(HostCallbackObject())) outcome->Fail(L"the input method could not be created again");
}

void RunUninstall(const ScriptStep&, StepOutcome* outcome) {
  // The input method is released before the files are removed, since Windows does not delete a DLL
  // that is still loaded.
  StopInputMethod();
  if (!UninstallProduct()) outcome->Fail(L"the uninstall flow failed");
}

void RunClear(const ScriptStep&, StepOutcome*) { ClearNote(); }

}  // namespace

// A step's row pointer leads into this table, and the run loop calls through it. A new step needs
// a row here with its parser and runner. The extern declarations in the header matter: without
// them these constants would be private to this source file.
const StepRow kScriptSteps[] = {
    {L"tap", L"LABEL", ParseTap, RunTap},
    {L"bar", L"X Y | mode | help | keyboard | punct | close", ParseBar, RunBar},
    {L"drag-bar", L"DX DY", ParseOffset, RunDragBar},
    {L"key", L"COMBO", ParseKey, RunKey},
    {L"text", L"CHARS", ParseText, RunText},
    {L"wait", L"", ParseNothing, RunWait},
    {L"expect", L"TEXT", ParseEscapedText, ExpectNote},
    {L"expect-bar", L"home | caret | hidden | dragged | clear | kept | off-caret | X Y", ParseBarPlace, ExpectBar},
    {L"expect-panel", L"shown | hidden", ParseShown, RunExpectPanel},
    {L"expect-focus", L"", ParseNothing, RunExpectFocus},
    {L"expect-help", L"TEXT", ParseEscapedText, ExpectHelp},
    {L"expect-picture", L"keyboard | bar", ParsePicture, ExpectPicture},
    {L"expect-registered", L"yes | no", ParseYes, RunExpectRegistered},
    {L"expect-file", L"PATH yes | no", ParsePathAndYes, RunExpectFile},
    {L"screenshot", L"PATH", ParsePath, TakeScreenshot},
    {L"options", L"cancel | on|off 4ChOnly|4ChStop|DisableDefaultIME|Curfollow|PartialSelect|Sentence", ParseOption, RunOptions},
    {L"expect-options", L"W H", ParseSize, ExpectOptionsSize},
    {L"panel", L"", ParseNothing, RunPanel},
    {L"restart", L"", ParseNothing, RunRestart},
    {L"uninstall", L"", ParseNothing, RunUninstall},
    {L"clear", L"", ParseNothing, RunClear},
};
const int kScriptStepCount = sizeof kScriptSteps / sizeof kScriptSteps[0];

namespace {

// Reads the whole file and converts it to zero-terminated wide text. Returns false when the file
// cannot be opened or fully read, is too large, or does not convert.
bool ReadScript(const wchar_t* path, std::vector<wchar_t>* text) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD size = GetFileSize(file, nullptr);
  bool ok = size != INVALID_FILE_SIZE && size <= kMaxScriptBytes;
  std::vector<char> bytes(size + 1);
  DWORD read = 0;
  ok = ok && ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
  CloseHandle(file);
  if (!ok) return false;
  // Skips the UTF-8 byte order mark, which would otherwise become part of the first line. The size
  // test comes first, so shorter files are not read past their end.
  int skip = (size >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF && static_cast<unsigned char>(bytes[1]) == 0xBB &&
              static_cast<unsigned char>(bytes[2]) == 0xBF) ? 3 : 0;
  // UTF-8 never yields more UTF-16 units than it has bytes, so size + 2 zeroed units hold the
  // longest result and still end in a zero.
  text->assign(size + 2, 0);
  return Utf8ToWide(bytes.data() + skip, static_cast<int>(size) - skip, text->data(), static_cast<int>(text->size())) >= 0;
}

}  // namespace

// Returns 0 when every step held, 1 when a step failed, and 2 when the script could not be read or
// has a bad line, in which case no step runs. An empty script gives 0.
int RunScript(const wchar_t* path, bool trace) {
  std::vector<wchar_t> text;
  if (!ReadScript(path, &text)) {
    PrintLine(L"script: cannot read %ls as UTF-8", path);
    return 2;
  }
  // Every line is read before anything runs, so a typo fails at once.
  std::vector<ScriptStep> steps;
  std::vector<std::wstring> lines;
  bool bad = false;
  int number = 0;
  // Cuts the text into lines in place by overwriting line breaks with zeros. An empty line still
  // starts with its line break and so does not end the loop; only the terminator does.
  for (wchar_t* line = text.data(); line != nullptr && *line;) {
    wchar_t* next = wcschr(line, L'\n');
    if (next != nullptr) *next++ = 0;
    size_t length = wcslen(line);
    if (length > 0 && line[length - 1] == L'\r') line[length - 1] = 0;
    // Blank and comment lines are counted too, so reported numbers match the file.
    ++number;
    // Declared inside the loop so each line starts from the defaults; an index left over from the
    // line before would change what "bar X Y" means.
    ScriptStep step;
    wchar_t error[kMessageUnits];
    if (!ParseScriptLine(line, number, &step, error, kMessageUnits)) {
      PrintLine(L"%ls:%d: %ls", path, number, error);
      bad = true;
    } else if (step.row != nullptr) {
      // steps and lines grow together, so one index serves both. Steps without a row are left out,
      // which is why the run loop may call through row unchecked.
      steps.push_back(step);
      lines.emplace_back(line);
    }
    line = next;
  }
  if (bad) return 2;

  int failed = 0;
  PumpUntilQuiet(kWaitQuietMs, kQuietLimitMs);
  for (size_t i = 0; i < steps.size(); ++i) {
    if (trace) PrintLine(L"step %d: %ls", steps[i].line, lines[i].c_str());
    StepOutcome outcome;
    steps[i].row->run(steps[i], &outcome);
    // The application, a process of its own, handles what reached it too.
    WaitForNoteIdle(kQuietLimitMs);
    // Lets the device handle what the step caused before the next one starts. A false result is
    // reported as the device having been closed, even when the step itself held.
    if (!PumpUntilQuiet(kStepQuietMs, kQuietLimitMs)) {
      outcome.Fail(L"the device was closed");
    }
    if (!outcome.ok) {
      ++failed;
      PrintLine(L"FAILED %ls:%d: %ls: %ls", path, steps[i].line, lines[i].c_str(), outcome.message);
      // A failed step does not stop the script, so one run shows all failures; only the loss of
      // the main window ends it early. The closing line still gives the full number of steps.
      if (Device.main == nullptr || !IsWindow(Device.main)) break;
    }
  }
  PrintLine(L"script: %d steps, %d failed", static_cast<int>(steps.size()), failed);
  return failed == 0 ? 0 : 1;
}
