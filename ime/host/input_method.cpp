#include "ime/host/input_method.h"

#include "ime/engine/engine_objects.h"
#include "ime/engine/module_values.h"
#include "ime/host/host_state.h"
#include "ime/resources/resource_ids.h"
#include "ime/settings/options_dialog.h"
#include "ime/ui/panel_state.h"
#include "ime/ui/sip_window.h"
#include "ime/ui/ui_module.h"

namespace {

// Pixels of exactly this colour are transparent in the icons.
const COLORREF kIconMaskColour = RGB(128, 128, 128);

// A masked image list of one bitmap resource. Returns 0 when the list cannot
// be made; a bitmap that cannot be loaded leaves the list empty.
HIMAGELIST LoadImageList(int width, int height, int bitmapId) {
  HIMAGELIST list = ImageList_Create(width, height, ILC_MASK | ILC_COLOR24, 2, 2);
  if (list == nullptr) return nullptr;
  HBITMAP bitmap = LoadBitmapW(Panel.moduleInstance, MAKEINTRESOURCEW(bitmapId));
  if (bitmap != nullptr) {
    ImageList_AddMasked(list, bitmap, kIconMaskColour);
    DeleteObject(bitmap);
  }
  return list;
}

}  // namespace

RECT DockedPanelRect(int screenWidth, int screenHeight, int panelWidth, int panelHeight) {
  RECT r;
  r.left = (screenWidth - panelWidth) / 2;
  r.top = screenHeight - panelHeight;
  r.right = r.left + panelWidth;
  r.bottom = screenHeight;
  return r;
}

DuloIm::DuloIm() : Window(nullptr), NarrowImages(nullptr), WideImages(nullptr), Callback(nullptr), RefCount(1) {
  InterlockedIncrement(&Host.liveInputMethods);
  NarrowImages = LoadImageList(16, 16, IDB_IM_ICON);
  WideImages = LoadImageList(32, 16, IDB_IM_ICON_WIDE);
}

DuloIm::~DuloIm() {
  if (Window != nullptr) {
    DestroyWindow(Window);
    Window = nullptr;
  }
  if (NarrowImages != nullptr) {
    ImageList_Destroy(NarrowImages);
    NarrowImages = nullptr;
  }
  if (WideImages != nullptr) {
    ImageList_Destroy(WideImages);
    WideImages = nullptr;
  }
  InterlockedDecrement(&Host.liveInputMethods);
}

HRESULT STDMETHODCALLTYPE DuloIm::QueryInterface(REFIID iid, void** out) {
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidInputMethod)) {
    *out = static_cast<IInputMethod*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DuloIm::AddRef() { return InterlockedIncrement(&RefCount); }

ULONG STDMETHODCALLTYPE DuloIm::Release() {
  LONG count = InterlockedDecrement(&RefCount);
  if (count != 0) return count;
  delete this;
  return 0;
}

HRESULT STDMETHODCALLTYPE DuloIm::Select(HWND parent) {
  if (Window == nullptr) Window = CreateSipWindow(parent);
  return kImResult;
}

HRESULT STDMETHODCALLTYPE DuloIm::Deselect() {
  if (Window != nullptr) DestroyWindow(Window);
  Window = nullptr;
  return kImResult;
}

HRESULT STDMETHODCALLTYPE DuloIm::Showing() {
  if (Window != nullptr) ShowWindow(Window, SW_SHOW);
  return kImResult;
}

// A device's panel process seldom unloads the library: what was learned is
// written whenever the panel goes away.
HRESULT STDMETHODCALLTYPE DuloIm::Hiding() {
  SaveEngineStores();
  return kImResult;
}

void DuloIm::FillInfo(IMINFO* info) const {
  info->cbSize = sizeof(IMINFO);
  info->hImageNarrow = NarrowImages;
  info->hImageWide = WideImages;
  info->iNarrow = 0;
  info->iWide = 0;
  info->fdwFlags = SIPF_DOCKED;
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  info->rcSipRect = DockedPanelRect(screenWidth, screenHeight, PanelWidth, PanelHeight);
}

HRESULT STDMETHODCALLTYPE DuloIm::GetInfo(IMINFO* info) {
  if (info != nullptr) FillInfo(info);
  return kImResult;
}

HRESULT STDMETHODCALLTYPE DuloIm::ReceiveSipInfo(SIPINFO*) { return kImResult; }

// A null callback is stored like any other (keys and text then go nowhere);
// nothing is called on it.
HRESULT STDMETHODCALLTYPE DuloIm::RegisterCallback(IIMCallback* callback) {
  Callback = callback;
  SetHostCallback(callback);
  if (callback != nullptr) {
    IMINFO info;
    FillInfo(&info);
    callback->SetImInfo(&info);
  }
  return kImResult;
}

HRESULT STDMETHODCALLTYPE DuloIm::GetImData(DWORD, void*) { return kImResult; }

HRESULT STDMETHODCALLTYPE DuloIm::SetImData(DWORD, void*) { return kImResult; }

// Runs the modal options dialog from template 106 of this library; returns
// when it closes. A template that cannot be found or loaded opens nothing.
HRESULT STDMETHODCALLTYPE DuloIm::UserOptionsDlg(HWND parent) {
  HRSRC found = FindResourceW(Panel.moduleInstance, MAKEINTRESOURCEW(IDD_OPTIONS), RT_DIALOG);
  if (found == nullptr) return kImResult;
  // A loaded resource is its data's address: the device has no LockResource
  // (its headers make it the handle itself), the desktop's returns the same.
  HGLOBAL loaded = LoadResource(Panel.moduleInstance, found);
  const DLGTEMPLATE* dialog = static_cast<const DLGTEMPLATE*>(static_cast<void*>(loaded));
  if (dialog != nullptr) {
    DialogBoxIndirectParamW(Panel.moduleInstance, dialog, parent, OptionsDlgProc,
                            reinterpret_cast<LPARAM>(Panel.moduleInstance));
  }
  return kImResult;
}

HWND WINAPI VIM_Select(HWND parent) {
  if (Host.exportWindow != nullptr) return Host.exportWindow;
  Host.exportWindow = CreateSipWindow(parent);
  return Host.exportWindow;
}

HRESULT WINAPI VIM_Deselect() {
  if (Host.exportWindow != nullptr) DestroyWindow(Host.exportWindow);
  Host.exportWindow = nullptr;
  return kImResult;
}
