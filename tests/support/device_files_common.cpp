/*
 * Writes, reads, probes and removes device files through the platform layer's handle calls, so the
 * same source serves both builds.
 */
#include <cstring>

#include "platform/platform.h"
#include "tests/support/device_files.h"

bool WriteDeviceFile(const char16_t* path, const std::string& bytes) {
  PlatformHandle f = CreateAlwaysForWrite(path, kShareNone);
  if (f == InvalidFileHandle()) return false;
  uint32_t put = 0;
  // A short write counts as a failure too, so a truncated fixture does not pass for a complete
  // one.
  bool ok = WriteFileBytes(f, bytes.data(), uint32_t(bytes.size()), &put) && put == bytes.size();
  CloseFileHandle(f);
  return ok;
}

bool ReadDeviceFile(const char16_t* path, std::string* bytes) {
  // Without write sharing the open would be refused on Windows while another handle has the file
  // open for writing.
  PlatformHandle f = OpenExistingForRead(path, kShareRead | kShareWrite);
  if (f == InvalidFileHandle()) return false;
  uint32_t size = 0;
  bool ok = QueryFileSize(f, &size);
  if (ok) {
    bytes->assign(size, '\0');
    uint32_t got = 0;
    ok = ReadFileBytes(f, &(*bytes)[0], size, &got) && got == size;
  }
  CloseFileHandle(f);
  return ok;
}

bool DeviceFileExists(const char16_t* path) {
  PlatformHandle f = OpenExistingForRead(path, kShareRead | kShareWrite);
  if (f == InvalidFileHandle()) return false;
  CloseFileHandle(f);
  return true;
}

void RemoveDeviceFile(const char16_t* path) { RemoveFileAt(path); }
