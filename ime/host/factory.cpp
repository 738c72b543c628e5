// DllGetClassObject, DllCanUnloadNow and the class factory. Each request for
// the class object makes its own factory; factories are not counted for
// unloading, live input method objects are.
#include "ime/host/factory.h"

#include <cstring>
#include <new>

#include "ime/host/host_state.h"
#include "ime/host/input_method.h"
#include "platform/device/sip_api.h"

CFactory::CFactory() : RefCount(1) {}

HRESULT STDMETHODCALLTYPE CFactory::QueryInterface(REFIID iid, void** out) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CFactory::AddRef() { return InterlockedIncrement(&RefCount); }

ULONG STDMETHODCALLTYPE CFactory::Release() {
  LONG count = InterlockedDecrement(&RefCount);
  if (count != 0) return count;
  delete this;
  return 0;
}

HRESULT STDMETHODCALLTYPE CFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  DuloIm* im = new (std::nothrow) DuloIm();
  if (im == nullptr) return E_OUTOFMEMORY;
  // A request for another interface fails here, and the Release below then
  // destroys the new object at once.
  HRESULT hr = im->QueryInterface(iid, out);
  im->Release();
  return hr;
}

HRESULT STDMETHODCALLTYPE CFactory::LockServer(BOOL lock) {
  if (lock) {
    InterlockedIncrement(&Host.serverLocks);
  } else {
    InterlockedDecrement(&Host.serverLocks);
  }
  return S_OK;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  static_assert(sizeof(CLSID) == 16, "a class identifier is 16 bytes");
  if (std::memcmp(&clsid, &kClsidTeka, sizeof(CLSID)) != 0) return CLASS_E_CLASSNOTAVAILABLE;
  CFactory* factory = new (std::nothrow) CFactory();
  if (factory == nullptr) return E_OUTOFMEMORY;
  HRESULT hr = factory->QueryInterface(iid, out);
  factory->Release();
  return hr;
}

// S_FALSE while a server lock is held or an input method object is alive, so
// the library is never unloaded under an object the host still uses.
STDAPI DllCanUnloadNow() {
  if (Host.serverLocks != 0 || Host.liveInputMethods != 0) return S_FALSE;
  return S_OK;
}
