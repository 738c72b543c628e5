#include "device/host_callback.h"

#include "device/key_messages.h"
#include "device/note_process.h"
#include "device/panel_host.h"
#include "device/text_utf8.h"

namespace {

bool Trace = false;
const int kMaxMessages = 64;

// The application's focused window when it is an edit box, else the note
// box: the keyboard's messages go to the application's process.
HWND DeliveryTarget() {
  HWND focus = NoteFocus();
  wchar_t name[16] = {};
  if (focus != nullptr && GetClassNameW(focus, name, 16) > 0 && lstrcmpiW(name, L"Edit") == 0) return focus;
  return NoteEdit();
}

// Sent, not posted: the note box has handled them, in order, before the
// input method goes on, so when it asks for the caret right after a commit
// (caret following) the caret already stands behind the new text, and a key
// never overtakes text committed before it.
void DeliverAll(const KeyMessage* keys, int count) {
  HWND target = DeliveryTarget();
  for (int i = 0; i < count; ++i) SendMessageW(target, keys[i].message, keys[i].wParam, keys[i].lParam);
}

class CHostCallback : public IIMCallback {
 private:
  CHeldKeys Held;

 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown)) {
      *out = static_cast<IUnknown*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE SetImInfo(IMINFO* info) override {
    if (Trace && info != nullptr) {
      PrintLine(L"callback: SetImInfo (%ld, %ld, %ld, %ld) flags %lu", info->rcSipRect.left, info->rcSipRect.top,
                info->rcSipRect.right, info->rcSipRect.bottom, info->fdwFlags);
    }
    ApplyImInfo(info);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SendVirtualKey(BYTE vk, DWORD flags) override {
    if (Trace) PrintLine(L"callback: SendVirtualKey 0x%02x flags %lu", vk, flags);
    Held.OnVirtualKey(vk, flags);
    KeyMessage keys[2];
    DeliverAll(keys, KeyMessagesForVirtualKey(vk, flags, keys, 2));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SendCharEvents(UINT vk, UINT keyFlags, UINT count, UINT* shiftStates,
                                           UINT* chars) override {
    (void)shiftStates;
    if (Trace) {
      PrintLine(L"callback: SendCharEvents 0x%02x flags 0x%x count %u char 0x%x", vk, keyFlags, count,
                chars != nullptr && count > 0 ? chars[0] : 0u);
    }
    if (!Held.OnCharEvents(vk, keyFlags)) return S_OK;
    KeyMessage keys[kMaxMessages];
    DeliverAll(keys, KeyMessagesForCharEvents(vk, keyFlags, count, chars, keys, kMaxMessages));
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE SendString(const WCHAR* text, DWORD length) override {
    if (Trace && text != nullptr) {
      wchar_t shown[kMaxMessages + 1];
      lstrcpynW(shown, text, length < kMaxMessages ? static_cast<int>(length) + 1 : kMaxMessages + 1);
      PrintLine(L"callback: SendString \"%ls\" (%lu)", shown, length);
    }
    KeyMessage keys[kMaxMessages];
    DeliverAll(keys, CharMessagesForString(text, length, keys, kMaxMessages));
    return S_OK;
  }
};

CHostCallback Callback;

}  // namespace

IIMCallback* HostCallbackObject() { return &Callback; }

void SetCallbackTrace(bool on) { Trace = on; }
