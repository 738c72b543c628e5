/*
 * Loads TekaCE.dll from the test program's own folder and gives tests its exports, input method
 * objects and a parent window. Load must succeed before CreateInputMethod, which goes through the
 * resolved class-object export. Objects made from the library must be released before Free unmaps
 * its code.
 */
#include "tests/host/teka_library.h"

std::wstring BesideTestProgram(const wchar_t* file) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  size_t slash = folder.find_last_of(L"\\/");
  // Keeps the separator: for C:\t\a.exe the last slash is at 4, so 5 characters stay. Without a
  // slash only the bare file name is returned.
  folder.resize(slash == std::wstring::npos ? 0 : slash + 1);
  return folder + file;
}

namespace {

template <typename F>
bool Resolve(HMODULE module, const char* name, F* f) {
  *f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *f != nullptr;
}

}  // namespace

bool TekaLibrary::Load() {
  // A repeated Load takes no second reference, which matches the single FreeLibrary in Free.
  if (module == nullptr) module = LoadLibraryW(BesideTestProgram(L"TekaCE.dll").c_str());
  if (module == nullptr) return false;
  // Stops at the first missing export; the module stays loaded until Free.
  return Resolve(module, "DllGetClassObject", &GetClassObject) && Resolve(module, "DllCanUnloadNow", &CanUnloadNow) &&
         Resolve(module, "VIM_Select", &VimSelect) && Resolve(module, "VIM_Deselect", &VimDeselect) &&
         Resolve(module, "DllRegisterServer", &RegisterServer) &&
         Resolve(module, "DllUnregisterServer", &UnregisterServer);
}

void TekaLibrary::Free() {
  if (module != nullptr) FreeLibrary(module);
  module = nullptr;
}

IInputMethod* TekaLibrary::CreateInputMethod() {
  IClassFactory* factory = nullptr;
  if (GetClassObject == nullptr || FAILED(GetClassObject(kClsidTeka, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
    return nullptr;
  }
  IInputMethod* im = nullptr;
  if (FAILED(factory->CreateInstance(nullptr, kIidInputMethod, reinterpret_cast<void**>(&im)))) im = nullptr;
  // The factory is released on both paths; the caller owns the returned reference.
  factory->Release();
  return im;
}

PanelParent::PanelParent(bool shown) {
  // The static registers the class once per process, since registering the same name again fails.
  static ATOM atom = [] {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TestPanelParent";
    return RegisterClassW(&wc);
  }();
  (void)atom;
  hwnd = CreateWindowExW(0, L"TestPanelParent", L"panel", WS_POPUP, 0, 0, 240, 80, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  // Shown without activation: under Wine without a window manager, hiding or
  // destroying the active window waits seconds for a focus change.
  if (hwnd != nullptr && shown) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
}

PanelParent::~PanelParent() {
  if (hwnd != nullptr) DestroyWindow(hwnd);
}

std::vector<HWND> SipWindowsUnder(HWND parent) {
  std::vector<HWND> found;
  // Null starts the search at the first direct child; each hit then resumes it after itself.
  HWND child = nullptr;
  while ((child = FindWindowExW(parent, child, L"DuloIm", L"DULO")) != nullptr) found.push_back(child);
  return found;
}

void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
