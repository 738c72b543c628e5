// Every function that crosses a device binary's boundary on ARM takes no
// argument that the EABI aligns to 8 bytes (long long, double, a structure
// holding one): there the EABI's calling sequence (cmake/arm-wince.cmake)
// and the device's differ, and everywhere else they agree. Checked while
// compiling: the imports of the device's libraries (every function of the
// import definition files, listed in the generated boundary_imports.inc),
// the exports, the setup hooks and the methods of the COM interfaces the
// system calls or the code calls on the system's objects.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

// The C headers themselves: C++'s <cstring> overloads some of their functions.
#include <string.h>
#include <wchar.h>

#include "DuloSetup/setup_hooks.h"
#include "ime/host/input_method.h"
#include "platform/device/core_api.h"
#include "platform/device/sip_api.h"

// The check itself must catch a 64-bit argument (below).
void Wide(int, long long);
void WideDouble(double);
struct HoldsWide {
  long long value;
};
void WideStructure(HoldsWide);
void WideLast(int, int, int, int, double);

// Attributes of the C library's declarations do not matter here.
#pragma GCC diagnostic ignored "-Wignored-attributes"

namespace {

template <typename... Arguments>
constexpr bool AllNarrow() {
  return ((alignof(Arguments) <= 4) && ... && true);
}

template <typename F>
struct Narrow;
template <typename R, typename... A>
struct Narrow<R (*)(A...)> {
  static constexpr bool value = AllNarrow<A...>();
};
template <typename R, typename... A>
struct Narrow<R (*)(A..., ...)> {
  static constexpr bool value = AllNarrow<A...>();
};
template <typename C, typename R, typename... A>
struct Narrow<R (C::*)(A...)> {
  static constexpr bool value = AllNarrow<A...>();
};

#define TEKA_NARROW(f) static_assert(Narrow<decltype(&f)>::value, #f " takes an 8-byte aligned argument");

// The imports.
#include "tests/ce_arm/boundary_imports.inc"

// The exports and the setup hooks.
STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out);
STDAPI DllCanUnloadNow();
STDAPI DllRegisterServer();
STDAPI DllUnregisterServer();
TEKA_NARROW(DllGetClassObject)
TEKA_NARROW(DllCanUnloadNow)
TEKA_NARROW(DllRegisterServer)
TEKA_NARROW(DllUnregisterServer)
TEKA_NARROW(VIM_Select)
TEKA_NARROW(VIM_Deselect)
static_assert(Narrow<InstallInitHook>::value && Narrow<InstallExitHook>::value &&
                  Narrow<UninstallInitHook>::value && Narrow<UninstallExitHook>::value,
              "a setup hook takes an 8-byte aligned argument");

// The interfaces.
// QueryInterface has a template overload for C++ callers: the method itself.
typedef HRESULT (IUnknown::*QueryInterfaceMethod)(REFIID, void**);
static_assert(Narrow<decltype(static_cast<QueryInterfaceMethod>(&IUnknown::QueryInterface))>::value,
              "QueryInterface takes an 8-byte aligned argument");
TEKA_NARROW(IUnknown::AddRef)
TEKA_NARROW(IUnknown::Release)
TEKA_NARROW(IClassFactory::CreateInstance)
TEKA_NARROW(IClassFactory::LockServer)
TEKA_NARROW(IInputMethod::Select)
TEKA_NARROW(IInputMethod::Deselect)
TEKA_NARROW(IInputMethod::Showing)
TEKA_NARROW(IInputMethod::Hiding)
TEKA_NARROW(IInputMethod::GetInfo)
TEKA_NARROW(IInputMethod::ReceiveSipInfo)
TEKA_NARROW(IInputMethod::RegisterCallback)
TEKA_NARROW(IInputMethod::GetImData)
TEKA_NARROW(IInputMethod::SetImData)
TEKA_NARROW(IInputMethod::UserOptionsDlg)
TEKA_NARROW(IIMCallback::SetImInfo)
TEKA_NARROW(IIMCallback::SendVirtualKey)
TEKA_NARROW(IIMCallback::SendCharEvents)
TEKA_NARROW(IIMCallback::SendString)

static_assert(!Narrow<decltype(&Wide)>::value && !Narrow<decltype(&WideDouble)>::value &&
                  !Narrow<decltype(&WideStructure)>::value && !Narrow<decltype(&WideLast)>::value,
              "the check catches 8-byte aligned arguments");

}  // namespace
