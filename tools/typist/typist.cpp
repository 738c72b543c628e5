// The console typist: types key codes through the engine as the key
// dispatch would, and prints after each key the candidate row, the
// composition and any committed text.
//
//   typist [--dict DIR] [--assoc] [--freq] [--sentence] [KEYS...]
//
// KEYS are read from the arguments, or from standard input when there are
// none: letters, digits, "-", "=", ";", a blank (or <SPACE>), and the named
// keys <BS>, <ENTER>, <ESC>, <SHIFT>, <LEFT>, <RIGHT>, <UP>, <DOWN>.
// --assoc offers follow-on words after each commit (the "4ChOnly" option),
// --freq turns first-candidate frequency adjustment on ("4ChStop"),
// --sentence sentence assembly (the best sentence of a spelling first).
// Natively --dict names a folder with Total_MB.txt, Total_MB.idx and
// findindex.idx, and optionally the finer index Total_MB.id3 and the word
// lattice Total_MB.lat (default: the
// native build's dictionary, else the sample of data/sample); the files are
// linked into a scratch device that is removed at the end, so nothing is
// written beside them. On Windows the engine reads
// \Windows as on the device and --dict is not accepted.
//
// The row is the one the device's bar shows at display scale 1: natively it is
// laid out by the widths of the bar's font (bar_font.h), on Windows in a
// window of the bar's size.
//
// Exit codes: 0 done, 2 bad arguments or keys, 3 no dictionary.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/device_root.h"
#include "platform/posix/fake_bar.h"
#endif

#include "ime/engine/association.h"
#include "ime/engine/candidate_line.h"
#include "ime/engine/composition.h"
#include "ime/engine/sentence.h"
#include "ime/engine/engine_objects.h"
#include "ime/settings/options.h"
#include "platform/text_converter.h"
#include "platform/utf8.h"
#include "tools/typist/bar_font.h"
#include "tools/typist/typist_keys.h"

namespace {

const char16_t kTablePath[] = u"\\Windows\\Total_MB.txt";
const char* const kDictFiles[] = {"Total_MB.txt", "Total_MB.idx", "findindex.idx"};
const char* const kOptionalFiles[] = {"Total_MB.id3", "Total_MB.lat"};  // linked too when the folder has them


void Usage() {
  std::fprintf(stderr, "usage: typist [--dict DIR] [--assoc] [--freq] [--sentence] [KEYS...]\n");
}

#ifndef _WIN32
bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasDictionary(const std::string& folder) {
  for (const char* f : kDictFiles) {
    if (!IsFile(folder + "/" + f)) return false;
  }
  return true;
}

// A scratch device whose \Windows holds links to the dictionary's files.
class ScratchDevice {
 public:
  bool Make(const std::string& dict) {
    char pattern[] = "/tmp/teka-typist-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return false;
    root_ = pattern;
    if (mkdir((root_ + "/Windows").c_str(), 0755) != 0) return false;
    char* absolute = realpath(dict.c_str(), nullptr);
    if (absolute == nullptr) return false;
    std::string folder = absolute;
    free(absolute);
    for (const char* f : kDictFiles) {
      if (symlink((folder + "/" + f).c_str(), (root_ + "/Windows/" + f).c_str()) != 0) return false;
    }
    for (const char* f : kOptionalFiles) {
      if (IsFile(folder + "/" + f) && symlink((folder + "/" + f).c_str(), (root_ + "/Windows/" + f).c_str()) != 0) return false;
    }
    SetDeviceRoot(root_);
    return true;
  }

  // Removes the links, the frequency file and the folders; nothing else is
  // ever in them.
  ~ScratchDevice() {
    if (root_.empty()) return;
    for (const char* f : kDictFiles) unlink((root_ + "/Windows/" + f).c_str());
    for (const char* f : kOptionalFiles) unlink((root_ + "/Windows/" + f).c_str());
    unlink((root_ + "/Windows/TekaPhrase.idx").c_str());
    unlink((root_ + "/Windows/TekaPhrase.tmp").c_str());
    unlink((root_ + "/Windows/TekaFreq.idx").c_str());
    unlink((root_ + "/Windows/TekaFreq.tmp").c_str());
    rmdir((root_ + "/Windows").c_str());
    rmdir(root_.c_str());
  }

 private:
  std::string root_;
};
#endif

// The candidate bar that the line is measured on: natively the fake bar, on
// Windows a hidden window of the bar's size.
PlatformHandle MakeBar() {
#ifdef _WIN32
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TekaTypistBar";
  RegisterClassW(&wc);
  return CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"TekaTypistBar", L"", WS_POPUP | WS_BORDER, 10, 256,
                         202, 34, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
#else
  // The row the device's bar would show: its font's widths.
  SetFakeBarGlyphWidth(DeviceBarGlyphWidth);
  return FakeBarWindow();
#endif
}

void PrintLine() {
  std::printf("  row:  %s\n  code: %s\n", Utf16ToUtf8(Line.lineText).c_str(), Utf16ToUtf8(Line.compositionText).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::string dict;
  bool association = false;
  bool frequency = false;
  bool sentence = false;
  std::vector<TypedKey> keys;
  bool keysGiven = false;
  std::string bad;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--dict" && i + 1 < argc) {
      dict = argv[++i];
    } else if (arg == "--assoc") {
      association = true;
    } else if (arg == "--freq") {
      frequency = true;
    } else if (arg == "--sentence") {
      sentence = true;
    } else if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      Usage();
      return 2;
    } else {
      keysGiven = true;
      if (!ParseKeys(arg, &keys, &bad)) {
        std::fprintf(stderr, "typist: unknown key %s\n", bad.c_str());
        return 2;
      }
    }
  }
  if (!keysGiven) {
    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (!ParseKeys(input, &keys, &bad)) {
      std::fprintf(stderr, "typist: unknown key %s\n", bad.c_str());
      return 2;
    }
  }

#ifdef _WIN32
  if (!dict.empty()) {
    std::fprintf(stderr, "typist: on Windows the dictionary is read from \\Windows; --dict is not accepted\n");
    return 2;
  }
#else
  if (dict.empty()) dict = HasDictionary(TEKA_DEFAULT_DICT) ? TEKA_DEFAULT_DICT : TEKA_SAMPLE_DICT;
  if (!HasDictionary(dict)) {
    std::fprintf(stderr, "typist: %s does not hold Total_MB.txt, Total_MB.idx and findindex.idx\n", dict.c_str());
    return 3;
  }
  ScratchDevice device;
  if (!device.Make(dict)) {
    std::fprintf(stderr, "typist: cannot make a scratch device for %s\n", dict.c_str());
    return 3;
  }
  std::printf("dictionary: %s\n", dict.c_str());
#endif

  // What the library's load and the SIP window's creation do.
  CTextConverter converter;
  converter.Create();
  converter.SetCodePage(936);
  ActiveConverter = &converter;
  LoadEngineModule();
  OpenCodeTableFiles(kTablePath);
  ResetEngineState();
  PlatformHandle bar = MakeBar();
  SetCandidateLineWindow(bar);

  // The typist's flags stand for the stored options: stored as the options
  // dialog stores them, so the engine's re-read at four letters keeps them.
  SetStoredOption(u"4ChOnly", association ? 1 : 0);
  SetStoredOption(u"4ChStop", frequency ? 1 : 0);
  SetStoredOption(u"Sentence", sentence ? 1 : 0);
  std::u16string committed;
  for (const TypedKey& key : keys) {
    char16_t out[kEngineOutputUnits];
    bool consumed = EngineHandleKey(key.code, out) != 0;
    std::printf("> %s%s\n", key.name.c_str(), consumed ? "" : "   (passed on)");
    if (out[0] != 0) {
      std::printf("  commit: %s\n", Utf16ToUtf8(out).c_str());
      committed += out;
      if (Options.fourChOnly != 0) EngineAfterCommit(out);
    }
    PrintLine();
  }
  std::printf("text: %s\n", Utf16ToUtf8(committed.c_str()).c_str());

  SetCandidateLineWindow(nullptr);
#ifdef _WIN32
  if (bar != nullptr) DestroyWindow(static_cast<HWND>(bar));
#endif
  UnloadEngineModule();
  ActiveConverter = nullptr;
  converter.Destroy();
  return 0;
}
