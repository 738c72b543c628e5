/*
 * Plays the host's callback by writing down each call and answering with a fixed result. The
 * IUnknown methods only raise a counter; the others append a line to events, which the Sent...
 * functions format for the regular key and text calls. Tests can build their expected lines with
 * the same functions, so the format lives in one place.
 */
#include "tests/support/recording_callback.h"

#include <cstdio>

#include "tests/support/device_files.h"

namespace {

// Upper-case digits without padding: 13 gives "0xD".
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

}  // namespace

HRESULT STDMETHODCALLTYPE RecordingCallback::QueryInterface(REFIID, void** out) {
  ++unknownCalls;
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE RecordingCallback::AddRef() {
  ++unknownCalls;
  return 1;
}

ULONG STDMETHODCALLTYPE RecordingCallback::Release() {
  ++unknownCalls;
  return 1;
}

HRESULT STDMETHODCALLTYPE RecordingCallback::SetImInfo(IMINFO* info) {
  events.push_back("SetImInfo");
  // A null info still leaves its event, so infos can hold fewer entries than there are SetImInfo
  // events.
  if (info != nullptr) infos.push_back(*info);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RecordingCallback::SendVirtualKey(BYTE vk, DWORD flags) {
  events.push_back(SentVirtualKey(vk, static_cast<int>(flags)));
  // Runs after the event is recorded, so the hook already finds this key in events.
  if (onVirtualKey) onVirtualKey();
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RecordingCallback::SendCharEvents(UINT vk, UINT keyFlags, UINT count, UINT* shiftStates,
                                                             UINT* chars) {
  // Only a single character with both arrays present is read; a null array is logged by its count
  // as well, even when that is 1.
  if (count != 1 || !shiftStates || !chars) {
    events.push_back("SendCharEvents with count " + std::to_string(count));
  } else {
    events.push_back(SentCharEvents(vk, keyFlags, *shiftStates, *chars));
  }
  return S_OK;
}

HRESULT STDMETHODCALLTYPE RecordingCallback::SendString(const WCHAR* text, DWORD length) {
  // The text is taken by its length, so it needs no terminator and keeps embedded nulls.
  texts.emplace_back(reinterpret_cast<const char16_t*>(text), length);
  events.push_back(SentString(Utf8(texts.back())));
  return S_OK;
}

std::string SentString(const std::string& utf8) { return "SendString \"" + utf8 + "\""; }
std::string SentVirtualKey(int vk, int flags) { return "SendVirtualKey " + Hex(vk) + " flags " + Hex(flags); }
std::string SentCharEvents(unsigned vk, unsigned keyFlags, unsigned shift, unsigned ch) {
  return "SendCharEvents " + Hex(vk) + " flags " + Hex(keyFlags) + " shift " + Hex(shift) + " char " + Hex(ch);
}
