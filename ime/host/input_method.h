// DuloIm, the object that the input panel host holds for this input method:
// it owns the two image lists of the host's panel button, makes and destroys
// the panel window, reports the panel's place and opens the options dialog.
// VIM_Select and VIM_Deselect make and destroy a panel window without it.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/device/sip_api.h"

// The result of every IInputMethod method after the three of IUnknown.
const HRESULT kImResult = 0x00040000;

// The live objects and the export path's window are counted in Host
// (host_state.h).

class DuloIm final : public IInputMethod {
 public:
  DuloIm();  // count 1, builds the image lists

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE Select(HWND parent) override;
  HRESULT STDMETHODCALLTYPE Deselect() override;
  HRESULT STDMETHODCALLTYPE Showing() override;
  HRESULT STDMETHODCALLTYPE Hiding() override;
  HRESULT STDMETHODCALLTYPE GetInfo(IMINFO* info) override;
  HRESULT STDMETHODCALLTYPE ReceiveSipInfo(SIPINFO* info) override;
  HRESULT STDMETHODCALLTYPE RegisterCallback(IIMCallback* callback) override;
  HRESULT STDMETHODCALLTYPE GetImData(DWORD size, void* data) override;
  HRESULT STDMETHODCALLTYPE SetImData(DWORD size, void* data) override;
  HRESULT STDMETHODCALLTYPE UserOptionsDlg(HWND parent) override;

  HWND Window;               // made by Select, 0 when there is none
  HIMAGELIST NarrowImages;   // 16 x 16, bitmap 180
  HIMAGELIST WideImages;     // 32 x 16, bitmap 181
  IIMCallback* Callback;     // not owned
  volatile LONG RefCount;

 private:
  ~DuloIm();  // only Release destroys the object: window, then image lists
  void FillInfo(IMINFO* info) const;
};

// The panel docked at the bottom edge of the screen and centred across it.
RECT DockedPanelRect(int screenWidth, int screenHeight, int panelWidth, int panelHeight);

extern "C" {
// Returns the export path's panel window, making it under parent when there
// is none (0 when that fails); an existing window keeps its parent.
HWND WINAPI VIM_Select(HWND parent);
// Destroys the export path's panel window; returns 0x00040000.
HRESULT WINAPI VIM_Deselect();
}
