// The stand-in coredll.dll's file functions that only the device has.
#include "platform/device/core_api.h"

namespace {

bool IsFile(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

// The desktop's replacing move is the same single step; the device's
// conditions come first, so a failure leaves both files untouched.
extern "C" BOOL WINAPI DeleteAndRenameFile(LPCWSTR destination, LPCWSTR source) {
  if (destination == nullptr || source == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!IsFile(destination) || !IsFile(source)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  return MoveFileExW(source, destination, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}
