// The platform seam's 8-bit text converter: GBK (code page 936) text to
// UTF-16. On the device this is the platform's MLang service reached through
// COM (platform/win32/text_win32.cpp); the native build uses iconv
// (platform/posix/text_posix.cpp).
// Contract of ToUnicode on both: the number of UTF-16 units written, 0 on
// failure, never more than the capacity, NUL-terminated when it fits.
#pragma once

#include <cstdint>

class CTextConverter {
 public:
  CTextConverter();
  ~CTextConverter();

  // Starts COM for the thread and creates the conversion service. The
  // service stays null on failure; ToUnicode then converts nothing.
  void Create();
  // Always true.
  bool SetCodePage(uint32_t cp);
  // len: source length in bytes, or 0 to take the text up to its NUL. The
  // terminating NUL is converted with the text.
  int ToUnicode(const char* src, int len, char16_t* dst, int cap);
  // Releases the service and ends the thread's COM use.
  void Destroy();

  uint32_t codePage;
  void* service;     // IMultiLanguage* on Win32, an iconv descriptor natively
  bool comStarted;   // CoUninitialize is paired only with a successful CoInitializeEx
};
