// TekaProbe.dll: the engine and settings of the device build, built and
// written as the device binaries are, with a few C exports that the loader
// test (tests/ce_loader) calls on ARM after mapping the image at a base of
// its own: open the default dictionary from \Windows, type a key, read the
// candidate row, the code and the text committed, close. The candidate bar
// is the native build's fake bar (its measures, platform/posix/fake_bar.h),
// so that the rows compare with the native engine's.
#include <windows.h>

#include <cstdint>

#include "ime/engine/association.h"
#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "ime/settings/options.h"
#include "platform/platform.h"
#include "platform/posix/fake_bar.h"
#include "platform/text_converter.h"

namespace {

// Set by a static constructor: the entry point must have run them.
struct Constructed {
  Constructed() : value(0x7E4A) {}
  int value;
};
Constructed ProbeObject;

CTextConverter Converter;
int32_t BarHandle;  // its address is the bar's handle
char16_t Committed[kEngineOutputUnits];

PlatformHandle Bar() { return static_cast<PlatformHandle>(&BarHandle); }

}  // namespace

// The candidate bar: the fake bar's fixed glyph widths and client size.
bool MeasureBarText(PlatformHandle bar, const char16_t* text, int len, int32_t* width, int32_t* height) {
  if (bar != Bar() || text == nullptr || len < 0) return false;
  int32_t w = 0;
  for (int i = 0; i < len; ++i) w += text[i] < 0x80 ? kFakeNarrowGlyph : kFakeWideGlyph;
  *width = w;
  *height = kFakeGlyphHeight;
  return true;
}

bool GetBarTextRoom(PlatformHandle bar, PixelRect* room) {
  if (bar != Bar()) return false;
  *room = PixelRect{2, 1, kFakeBarClientWidth - 2, kFakeBarClientHeight - 1};
  return true;
}

void RepaintBarArea(PlatformHandle, const PixelRect&) {}

// A refused key would beep on the device; the probe has no sound to make.
void SignalRefusedKey() {}

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

// The value the static constructor left: 0x7E4A when the constructors ran.
int ProbeConstructed() { return ProbeObject.value; }

// Opens the engine over \Windows\Total_MB.txt as the panel does; 1 on success.
int ProbeOpen() {
  LoadEngineModule();
  Converter.Create();
  Converter.SetCodePage(936);
  ActiveConverter = &Converter;
  SetCandidateLineWindow(Bar());
  ResetEngineState();
  if (!OpenCodeTableFiles(u"\\Windows\\Total_MB.txt")) return 0;
  ReadEngineOptions();
  return Converter.service != nullptr ? 1 : 0;
}

// Types one key as the key dispatch does (the association after a commit
// when 4ChOnly is on); returns the engine's result.
int ProbeKey(int key) {
  Committed[0] = 0;
  const int32_t result = EngineHandleKey(key, Committed);
  if (Committed[0] != 0 && Options.fourChOnly != 0) EngineAfterCommit(Committed);
  return result;
}

// The candidate row, the spelling and the last key's committed text; owned
// by the image, valid until the next key.
const char16_t* ProbeRow() { return Line.lineText; }
const char* ProbeCode() { return Engine.codeBuffer; }
const char16_t* ProbeCommitted() { return Committed; }

void ProbeClose() {
  SetCandidateLineWindow(nullptr);
  ActiveConverter = nullptr;
  UnloadEngineModule();
  Converter.Destroy();
}

}  // extern "C"
