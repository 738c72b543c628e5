// The host's callback as the tests play it: every call the input method
// makes is kept, both as one readable line in order and, for SetImInfo and
// SendString, as the values handed over. Never deleted through Release (the
// input method neither adds nor releases it). Windows build only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/device/sip_api.h"

class RecordingCallback : public IIMCallback {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE SetImInfo(IMINFO* info) override;
  HRESULT STDMETHODCALLTYPE SendVirtualKey(BYTE vk, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE SendCharEvents(UINT vk, UINT keyFlags, UINT count, UINT* shiftStates,
                                           UINT* chars) override;
  HRESULT STDMETHODCALLTYPE SendString(const WCHAR* text, DWORD length) override;

  std::vector<std::string> events;    // every call, as the Sent... lines below
  std::vector<IMINFO> infos;          // every SetImInfo
  std::vector<std::u16string> texts;  // every SendString
  int unknownCalls = 0;               // IUnknown methods, which the input method never calls
  // Called at each SendVirtualKey, while the key is being sent.
  std::function<void()> onVirtualKey;
};

// The lines the recording holds for each call.
std::string SentString(const std::string& utf8);
std::string SentVirtualKey(int vk, int flags);
std::string SentCharEvents(unsigned vk, unsigned keyFlags, unsigned shift, unsigned ch);
