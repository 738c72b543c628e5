// TekaCE.dll as a host loads it: LoadLibraryW from the test program's own
// folder (where teka_beside_tekace puts it), the exports by name, a panel
// parent window and a recording host callback.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/device/sip_api.h"
#include "tests/support/recording_callback.h"

// The path of a file in the test program's folder.
std::wstring BesideTestProgram(const wchar_t* file);

class TekaLibrary {
 public:
  ~TekaLibrary() { Free(); }
  // Loads TekaCE.dll and resolves every export; false when any is missing.
  bool Load();
  // FreeLibrary once, when loaded (the library's detach runs when this was
  // the last reference).
  void Free();
  bool IsLoaded() const { return module != nullptr; }

  HMODULE module = nullptr;
  HRESULT(STDAPICALLTYPE* GetClassObject)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT(STDAPICALLTYPE* CanUnloadNow)() = nullptr;
  HWND(WINAPI* VimSelect)(HWND) = nullptr;
  HRESULT(WINAPI* VimDeselect)() = nullptr;
  HRESULT(STDAPICALLTYPE* RegisterServer)() = nullptr;
  HRESULT(STDAPICALLTYPE* UnregisterServer)() = nullptr;

  // A factory and from it an input method object; null on any failure.
  IInputMethod* CreateInputMethod();
};

// A top-level window standing in for the host's panel window, shown but
// never activated; it is destroyed with the object.
class PanelParent {
 public:
  explicit PanelParent(bool shown = true);
  ~PanelParent();
  HWND hwnd = nullptr;
};

// The child windows of parent with the SIP window's class and name.
std::vector<HWND> SipWindowsUnder(HWND parent);

// Handles every message waiting for this thread.
void PumpMessages();

// One COM reference, released at the end of the scope.
template <typename T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : ptr(p) {}
  ~Ref() { Reset(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  void Reset() {
    if (ptr != nullptr) ptr->Release();
    ptr = nullptr;
  }
  // For an out parameter: void** of the held pointer (released first).
  void** Out() {
    Reset();
    return reinterpret_cast<void**>(&ptr);
  }
  T* operator->() const { return ptr; }
  T* get() const { return ptr; }
  // Gives the reference up without releasing it.
  T* Detach() {
    T* p = ptr;
    ptr = nullptr;
    return p;
  }

 private:
  T* ptr = nullptr;
};
