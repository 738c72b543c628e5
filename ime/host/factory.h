// The class object that the input panel host gets from DllGetClassObject,
// and the counts that decide whether the library may be unloaded.
#pragma once

#include <windows.h>
#include <unknwn.h>

// The server locks are counted in Host (host_state.h).

class CFactory final : public IClassFactory {
 public:
  CFactory();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

  volatile LONG RefCount;

 private:
  ~CFactory() = default;  // only Release frees a factory
};
