// 8-bit text of the device build: the platform's MLang service through COM,
// and WideCharToMultiByte with the OEM code page.
#include <windows.h>
#include <mlang.h>
#include <objbase.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/text_converter.h"

namespace {

// The import libraries lack these two identifiers.
const CLSID kClsidMultiLanguage = {0x275C23E2, 0x3747, 0x11D0, {0x9F, 0xEA, 0x00, 0xAA, 0x00, 0x3F, 0x86, 0x46}};
const IID kIidMultiLanguage = {0x275C23E1, 0x3747, 0x11D0, {0x9F, 0xEA, 0x00, 0xAA, 0x00, 0x3F, 0x86, 0x46}};

}  // namespace

CTextConverter::CTextConverter() : codePage(936), service(nullptr), comStarted(false) {}

CTextConverter::~CTextConverter() { Destroy(); }

void CTextConverter::Create() {
  if (service != nullptr) return;
  // A host thread that is already single-threaded refuses the multithreaded
  // model; the service still works on its apartment, and only a successful
  // initialisation is paired with CoUninitialize.
  HRESULT hr = CoInitializeEx(nullptr, 0);
  comStarted = hr == S_OK || hr == S_FALSE;
  IMultiLanguage* ml = nullptr;
  if (FAILED(CoCreateInstance(kClsidMultiLanguage, nullptr, CLSCTX_INPROC_SERVER, kIidMultiLanguage,
                              reinterpret_cast<void**>(&ml)))) {
    ml = nullptr;
  }
  service = ml;
}

bool CTextConverter::SetCodePage(uint32_t cp) {
  codePage = cp;
  return true;
}

namespace {

// Text the code page does not define is refused, not guessed at: the
// service turns a stray byte or a user-defined code into a private-use
// character (0xFF becomes U+F8F5, FE81 U+E845), which no font shows and which
// the native build's converter refuses, so that both skip the same lines.
bool IsDefinedText(UINT codePage, const char* src, UINT count) {
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, src, int(count), nullptr, 0) > 0;
}

bool HasPrivateUse(const char16_t* text, int units) {
  for (int i = 0; i < units; ++i) {
    if (text[i] >= 0xE000 && text[i] <= 0xF8FF) return true;
  }
  return false;
}

}  // namespace

int CTextConverter::ToUnicode(const char* src, int len, char16_t* dst, int cap) {
  IMultiLanguage* ml = static_cast<IMultiLanguage*>(service);
  if (ml == nullptr || src == nullptr || dst == nullptr || cap <= 0) return 0;
  UINT srcCount = UINT((len > 0 ? size_t(len) : strlen(src)) + 1);  // the NUL goes along
  if (!IsDefinedText(codePage, src, srcCount)) return 0;
  UINT dstCount = UINT(cap);
  DWORD mode = 0;
  ml->ConvertStringToUnicode(&mode, codePage, const_cast<CHAR*>(src), &srcCount,
                             reinterpret_cast<WCHAR*>(dst), &dstCount);
  // The service's count is trusted no further than the capacity.
  if (dstCount > UINT(cap) || HasPrivateUse(dst, int(dstCount))) return 0;
  return int(dstCount);
}

void CTextConverter::Destroy() {
  if (service != nullptr) static_cast<IMultiLanguage*>(service)->Release();
  service = nullptr;
  if (comStarted) CoUninitialize();
  comStarted = false;
}

int WideToOemBytes(const char16_t* src, int srcLen, char* dst, int cap) {
  if (src == nullptr || dst == nullptr || cap <= 0) return 0;
  return WideCharToMultiByte(CP_OEMCP, 0, reinterpret_cast<const wchar_t*>(src), srcLen, dst, cap, nullptr, nullptr);
}
