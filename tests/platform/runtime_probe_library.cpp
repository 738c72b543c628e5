// A device library of the tests, built as the product's libraries are: its
// static objects and its DllMain record what ran, in order.
#include <windows.h>

#include <new>

namespace {

const int kLogBytes = 256;
char Events[kLogBytes] = {};  // what ran while loaded
char* Sink = nullptr;         // the caller's buffer for what runs at unload

void Record(const char* event) {
  char* log = Sink != nullptr ? Sink : Events;
  int n = 0;
  while (n < kLogBytes - 1 && log[n] != 0) ++n;
  for (const char* p = event; *p != 0 && n < kLogBytes - 2; ++p) log[n++] = *p;
  log[n++] = ';';
  log[n] = 0;
}

struct Recorder {
  explicit Recorder(const char* name) : name_(name) {
    char text[32] = "construct ";
    text[10] = name_[0];
    text[11] = 0;
    Record(text);
  }
  ~Recorder() {
    char text[32] = "destroy ";
    text[8] = name_[0];
    text[9] = 0;
    Record(text);
  }
  const char* name_;
};

Recorder First("A");
Recorder Second("B");

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Record("attach");
  if (reason == DLL_PROCESS_DETACH) Record("detach");
  return TRUE;
}

__declspec(dllexport) const char* ProbeEvents() { return Events; }

// What runs from now on goes to sink (256 bytes, NUL-terminated), which
// outlives the library.
__declspec(dllexport) void ProbeSetSink(char* sink) { Sink = sink; }

// Allocates and frees through the library's own operators; 1 when the
// nothrow allocation gave memory.
__declspec(dllexport) int ProbeAllocate() {
  int* block = new (std::nothrow) int[64];
  if (block == nullptr) return 0;
  block[63] = 1;
  const int result = block[63];
  delete[] block;
  return result;
}

}  // extern "C"
