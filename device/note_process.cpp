/*
 * Runs the note application as a child process and works with it through window messages, since
 * its windows belong to another process. Note, Window and Edit describe the one running instance:
 * StartNoteApp fills them, StopNoteApp clears them, and the other functions give up early while
 * the window they need is null. Queries are sent with a timeout, so a hung note application cannot
 * block the device for good, and the waiting loops pump this thread's messages.
 */
#include "device/note_process.h"

#include <cwchar>

#include "device/note_messages.h"
#include "device/pump.h"
#include "device/text_utf8.h"

namespace {

PROCESS_INFORMATION Note = {};
HWND Window = nullptr;
HWND Edit = nullptr;
const DWORD kStartWaitMs = 20000;
const DWORD kStopWaitMs = 5000;
const UINT kSendTimeoutMs = 5000;
const int kMaxNoteUnits = 1 << 20;

struct WindowSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindNoteWindow(HWND window, LPARAM param) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(param);
  DWORD process = 0;
  wchar_t name[16] = {};
  GetWindowThreadProcessId(window, &process);
  // The process id is compared as well as the class, so a window of another running notes.exe is
  // not taken. Returning FALSE below ends the enumeration at the first match.
  if (process != search->process || GetClassNameW(window, name, 16) == 0 || lstrcmpW(name, kNoteClass) != 0) {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

bool NotesProgram(wchar_t* out, int units) {
  DWORD n = GetModuleFileNameW(nullptr, out, static_cast<DWORD>(units));
  // A result equal to the buffer size means the path was cut.
  if (n == 0 || n >= static_cast<DWORD>(units)) return false;
  wchar_t* slash = wcsrchr(out, L'\\');
  // Ten units are the nine characters of notes.exe and the terminator.
  if (slash == nullptr || (slash + 1 - out) + 10 >= units) return false;
  lstrcpyW(slash + 1, L"notes.exe");
  return true;
}

}  // namespace

bool StartNoteApp(HWND device, const RECT& rect, int scale) {
  wchar_t program[MAX_PATH];
  if (!NotesProgram(program, MAX_PATH)) return false;
  wchar_t line[MAX_PATH + 128];
  // The order is the one notes.exe reads: device window, left, top, width, height, scale. A rect
  // of (0, 26, 240, 320) is passed as 0 26 240 294. The program is quoted because its path may
  // contain spaces.
  _snwprintf(line, MAX_PATH + 128, L"\"%ls\" %lld %ld %ld %ld %ld %d", program,
             static_cast<long long>(reinterpret_cast<INT_PTR>(device)), rect.left, rect.top, rect.right - rect.left,
             rect.bottom - rect.top, scale);
  // _snwprintf writes no terminator when the text fills the buffer.
  line[MAX_PATH + 127] = 0;
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  if (!CreateProcessW(program, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &Note)) {
    PrintLine(L"device: cannot start %ls (error %lu)", program, GetLastError());
    return false;
  }
  DWORD begin = GetTickCount();
  WindowSearch search = {Note.dwProcessId, nullptr};
  while (search.found == nullptr && GetTickCount() - begin < kStartWaitMs) {
    // Stops early when the process has already ended, rather than waiting out the whole limit.
    if (WaitForSingleObject(Note.hProcess, 0) == WAIT_OBJECT_0) break;
    PumpFor(20);
    EnumWindows(FindNoteWindow, reinterpret_cast<LPARAM>(&search));
  }
  if (search.found == nullptr) {
    PrintLine(L"device: the note application did not open its window");
    StopNoteApp();
    return false;
  }
  Window = search.found;
  // The note application creates its window before the box inside it, so the window can be found
  // while the box is still missing. This search shares the time limit that began with the window
  // search.
  while (Edit == nullptr && GetTickCount() - begin < kStartWaitMs) {
    Edit = FindWindowExW(Window, nullptr, L"Edit", nullptr);
    if (Edit == nullptr) PumpFor(20);
  }
  WaitForNoteIdle(kStartWaitMs);
  return Edit != nullptr;
}

void StopNoteApp() {
  if (Note.hProcess == nullptr) return;
  if (Window != nullptr && IsWindow(Window)) PostMessageW(Window, WM_CLOSE, 0, 0);
  DWORD begin = GetTickCount();
  while (WaitForSingleObject(Note.hProcess, 0) == WAIT_TIMEOUT && GetTickCount() - begin < kStopWaitMs) PumpFor(20);
  if (WaitForSingleObject(Note.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(Note.hProcess, 1);
  CloseHandle(Note.hProcess);
  CloseHandle(Note.hThread);
  // With the handle cleared, a second call returns at once and StartNoteApp can fill the record
  // again.
  Note = PROCESS_INFORMATION();
  Window = Edit = nullptr;
}

bool PlaceNoteApp(const RECT& rect) {
  if (Window == nullptr) return false;
  DWORD_PTR ignored = 0;
  // The note window answers 0 to this message, so success is read from the call's return value,
  // not from the answer.
  return SendMessageTimeoutW(Window, WM_NOTE_PLACE, NotePlaceOrigin(rect), NotePlaceSize(rect), SMTO_NORMAL,
                             kSendTimeoutMs, &ignored) != 0;
}

HWND NoteWindow() { return Window; }
HWND NoteEdit() { return Edit; }
DWORD NoteThread() { return Window != nullptr ? GetWindowThreadProcessId(Window, nullptr) : 0; }

HWND NoteFocus() {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  DWORD thread = NoteThread();
  // GetFocus sees only the calling thread's queue, so the focus is asked for by thread id.
  if (thread == 0 || !GetGUIThreadInfo(thread, &info)) return nullptr;
  return info.hwndFocus;
}

void FocusNote() {
  if (Window == nullptr) return;
  // Activation makes the note window's own WM_ACTIVATE handler move the focus to its box.
  SetForegroundWindow(Window);
}

void WaitForNoteIdle(DWORD limitMs) {
  if (Window == nullptr) return;
  DWORD begin = GetTickCount();
  for (;;) {
    DWORD_PTR pending = 0;
    // A failed or timed-out send ends the wait, as does an answer of 0.
    if (!SendMessageTimeoutW(Window, WM_NOTE_PENDING, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &pending)) return;
    if (pending == 0 || GetTickCount() - begin >= limitMs) return;
    PumpFor(10);
  }
}

int ReadNoteText(wchar_t* out, int capacity) {
  if (capacity < 1) return 0;
  out[0] = 0;
  if (Edit == nullptr) return 0;
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(Edit, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &length)) return 0;
  if (length > static_cast<DWORD_PTR>(kMaxNoteUnits)) length = kMaxNoteUnits;
  wchar_t* raw = new wchar_t[length + 1];
  raw[0] = 0;
  DWORD_PTR got = 0;
  SendMessageTimeoutW(Edit, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(raw), SMTO_NORMAL, kSendTimeoutMs, &got);
  // When the send fails, got stays 0 and the text is read as empty.
  raw[got <= length ? got : length] = 0;
  int n = 0;
  for (int i = 0; raw[i] && n < capacity - 1; ++i) {
    // Looking one unit ahead stays inside the buffer because raw is terminated. "a", CR, LF, "b"
    // becomes three units; with capacity 3 only "a" and the line break fit before the terminator,
    // and 2 is returned.
    if (raw[i] == L'\r' && raw[i + 1] == L'\n') continue;  // the box stores line breaks as CR LF
    out[n++] = raw[i];
  }
  out[n] = 0;
  delete[] raw;
  return n;
}

void ClearNote() {
  if (Edit != nullptr) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(Edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""), SMTO_NORMAL, kSendTimeoutMs, &ignored);
  }
}
