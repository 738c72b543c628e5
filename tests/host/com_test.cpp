// The library as COM finds it: registered with its own DllRegisterServer,
// created by class identifier, unregistered again. A program of its own,
// since COM keeps the library loaded until it is uninitialised.
#include <gtest/gtest.h>

#include <objbase.h>

#include "tests/host/teka_fixture.h"

namespace {

const wchar_t kClassKey[] = L"CLSID\\{4A7C2E91-3B58-4D06-9F1E-7C2B8D5A6E34}";

bool ClassKeyExists() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kClassKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

using ComTest = TekaTest;

TEST_F(ComTest, CreatedByClassIdentifierAfterRegistration) {
  ASSERT_EQ(lib_.RegisterServer(), S_OK);
  ASSERT_TRUE(ClassKeyExists());
  // The host's thread is single-threaded; the class has no threading model.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  {
    Ref<IInputMethod> im;
    ASSERT_EQ(CoCreateInstance(kClsidTeka, nullptr, CLSCTX_INPROC_SERVER, kIidInputMethod, im.Out()), S_OK);
    ASSERT_NE(im.get(), nullptr);
    RecordingCallback callback;
    EXPECT_EQ(im->RegisterCallback(&callback), 0x00040000);
    ASSERT_EQ(callback.infos.size(), 1u);
    EXPECT_EQ(callback.infos[0].cbSize, 40u);
    EXPECT_EQ(callback.infos[0].rcSipRect.top, 240);
    PanelParent parent;
    im->Select(parent.hwnd);
    EXPECT_EQ(SipWindowsUnder(parent.hwnd).size(), 1u);
    // The object lives in the library this program loaded itself.
    EXPECT_EQ(lib_.CanUnloadNow(), S_FALSE);
    im->Deselect();
  }
  EXPECT_EQ(lib_.CanUnloadNow(), S_OK);
  CoUninitialize();

  EXPECT_EQ(lib_.UnregisterServer(), S_OK);
  EXPECT_FALSE(ClassKeyExists());
  EXPECT_EQ(lib_.UnregisterServer(), E_FAIL);
}

}  // namespace
