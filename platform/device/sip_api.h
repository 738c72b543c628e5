// What only the handheld has: the input panel's records, the interfaces
// between the panel host and an input method, and the input panel functions.
// On the desktop the functions come from our stand-in library.
#pragma once

#include <windows.h>
#include <unknwn.h>

// Input method information reported to the panel host.
struct IMINFO {
  DWORD cbSize;
  HANDLE hImageNarrow;
  HANDLE hImageWide;
  int iNarrow;
  int iWide;
  DWORD fdwFlags;
  RECT rcSipRect;
};

// The input panel's state as the panel functions read and write it.
struct SIPINFO {
  DWORD cbSize;
  DWORD fdwFlags;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize;
  void* pvImData;
};

#if !defined(_WIN64)
static_assert(sizeof(IMINFO) == 40, "IMINFO is 40 bytes on a 32-bit device");
static_assert(sizeof(SIPINFO) == 48, "SIPINFO is 48 bytes on a 32-bit device");
#endif

// SIPINFO and IMINFO flags.
const DWORD SIPF_OFF = 0x00000000;
const DWORD SIPF_ON = 0x00000001;
const DWORD SIPF_DOCKED = 0x00000002;
const DWORD SIPF_LOCKED = 0x00000004;

// The panel host's side: keys and text go to the focused application.
struct IIMCallback : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE SetImInfo(IMINFO* info) = 0;
  virtual HRESULT STDMETHODCALLTYPE SendVirtualKey(BYTE vk, DWORD flags) = 0;
  virtual HRESULT STDMETHODCALLTYPE SendCharEvents(UINT vk, UINT keyFlags, UINT count, UINT* shiftStates,
                                                   UINT* chars) = 0;
  virtual HRESULT STDMETHODCALLTYPE SendString(const WCHAR* text, DWORD length) = 0;
};

// The input method's side, as the panel host drives it.
struct IInputMethod : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE Select(HWND panel) = 0;
  virtual HRESULT STDMETHODCALLTYPE Deselect() = 0;
  virtual HRESULT STDMETHODCALLTYPE Showing() = 0;
  virtual HRESULT STDMETHODCALLTYPE Hiding() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetInfo(IMINFO* info) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReceiveSipInfo(SIPINFO* info) = 0;
  virtual HRESULT STDMETHODCALLTYPE RegisterCallback(IIMCallback* callback) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetImData(DWORD size, void* data) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetImData(DWORD size, void* data) = 0;
  virtual HRESULT STDMETHODCALLTYPE UserOptionsDlg(HWND parent) = 0;
};

// {42429666-AE04-11D0-A4F8-00AA00A749B9}
constexpr IID kIidInputMethod = {0x42429666, 0xAE04, 0x11D0, {0xA4, 0xF8, 0x00, 0xAA, 0x00, 0xA7, 0x49, 0xB9}};
// The class of this input method: {4A7C2E91-3B58-4D06-9F1E-7C2B8D5A6E34}
constexpr CLSID kClsidTeka = {0x4A7C2E91, 0x3B58, 0x4D06, {0x9F, 0x1E, 0x7C, 0x2B, 0x8D, 0x5A, 0x6E, 0x34}};

// Keyboard event flags of the host callback.
const DWORD kKeyEventSilent = 0x0004;   // KEYEVENTF_SILENT: a key-down without the click
const DWORD kKeyEventKeyUp = 0x0002;    // KEYEVENTF_KEYUP
const UINT kKeyStateDown = 0x00000080;  // key-state flags of SendCharEvents
const UINT kKeyStateNoChar = 0x00010000;

// The input panel functions.
extern "C" {
BOOL WINAPI SipShowIM(DWORD flags);
BOOL WINAPI SipGetInfo(SIPINFO* info);
BOOL WINAPI SipSetInfo(SIPINFO* info);
}
