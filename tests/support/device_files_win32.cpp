/*
 * Converts fixture text with the Windows code page calls and clears the engine's files before each
 * test. Each conversion asks for the length first and then fills a string of that size. GBK text
 * goes through UTF-16, because these calls convert only between UTF-16 and a code page.
 */
#include <windows.h>

#include <string>

#include "tests/support/device_files.h"

std::u16string U16(const std::string& utf8) {
  // With an explicit length no terminator is counted; empty text gives 0 and skips the second
  // call.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::u16string out(size_t(n), u'\0');
  if (n > 0) {
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), reinterpret_cast<wchar_t*>(&out[0]), n);
  }
  return out;
}

std::string Gbk(const std::string& utf8) {
  std::u16string wide = U16(utf8);
  const wchar_t* w = reinterpret_cast<const wchar_t*>(wide.data());
  int n = WideCharToMultiByte(936, 0, w, int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  if (n > 0) WideCharToMultiByte(936, 0, w, int(wide.size()), &out[0], n, nullptr, nullptr);
  return out;
}

std::string Utf8(const std::u16string& text) {
  const wchar_t* w = reinterpret_cast<const wchar_t*>(text.data());
  int n = WideCharToMultiByte(CP_UTF8, 0, w, int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w, int(text.size()), &out[0], n, nullptr, nullptr);
  return out;
}

// Each Wine run has a prefix of its own; within one program the engine's
// files are removed between tests.
void DeviceTest::SetUp() {
  CreateDirectoryW(L"\\Windows", nullptr);
  for (const wchar_t* f : {L"\\Windows\\Total_MB.txt", L"\\Windows\\Total_MB.idx", L"\\Windows\\findindex.idx",
                           L"\\Windows\\Total_MB.id3", L"\\Windows\\Total_MB.lat", L"\\windows\\TekaFreq.idx",
                           L"\\Windows\\TekaPhrase.idx"}) {
    // A file that is absent only makes the call fail, and the result is ignored.
    DeleteFileW(f);
  }
}

// Files a test leaves behind stay until the next SetUp deletes them.
void DeviceTest::TearDown() {}
