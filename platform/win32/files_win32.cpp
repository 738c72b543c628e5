// Files of the device build: the platform's own file calls.
#include <windows.h>

#include "platform/device/core_api.h"
#include "platform/platform.h"

namespace {

// Passes the engine's file calls on to Win32; the three openers share Open and differ only in
// access and disposition. Paths are recast, not converted, because wchar_t is 16 bits here. Share
// flags pass through unchanged, as their values equal the platform's. Calls on a handle turn away
// the invalid one before it reaches the system.
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

PlatformHandle Open(const char16_t* path, DWORD access, DWORD share, DWORD disposition) {
  HANDLE h = CreateFileW(W(path), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  return h == INVALID_HANDLE_VALUE ? InvalidFileHandle() : static_cast<PlatformHandle>(h);
}

}  // namespace

PlatformHandle OpenExistingForRead(const char16_t* path, uint32_t share) {
  return Open(path, GENERIC_READ, share, OPEN_EXISTING);
}

PlatformHandle OpenAlwaysForRead(const char16_t* path, uint32_t share) {
  return Open(path, GENERIC_READ, share, OPEN_ALWAYS);
}

PlatformHandle CreateAlwaysForWrite(const char16_t* path, uint32_t share) {
  return Open(path, GENERIC_WRITE, share, CREATE_ALWAYS);
}

bool QueryFileSize(PlatformHandle file, uint32_t* size) {
  if (file == InvalidFileHandle()) return false;
  DWORD s = GetFileSize(static_cast<HANDLE>(file), nullptr);
  // This value is also the low half of a size of 4294967295 bytes, so such a file is refused.
  if (s == INVALID_FILE_SIZE) return false;
  *size = s;
  return true;
}

bool SeekFileTo(PlatformHandle file, uint32_t offset) {
  if (file == InvalidFileHandle()) return false;
  return SetFilePointer(static_cast<HANDLE>(file), LONG(offset), nullptr, FILE_BEGIN) == offset;
}

bool ReadFileBytes(PlatformHandle file, void* buffer, uint32_t len, uint32_t* got) {
  DWORD n = 0;
  // At the end of a file ReadFile succeeds with n at 0, so callers see true and an empty read.
  BOOL ok = file != InvalidFileHandle() && ReadFile(static_cast<HANDLE>(file), buffer, len, &n, nullptr);
  *got = ok ? n : 0;
  return ok != FALSE;
}

bool WriteFileBytes(PlatformHandle file, const void* buffer, uint32_t len, uint32_t* put) {
  DWORD n = 0;
  BOOL ok = file != InvalidFileHandle() && WriteFile(static_cast<HANDLE>(file), buffer, len, &n, nullptr);
  *put = ok ? n : 0;
  return ok != FALSE;
}

void CloseFileHandle(PlatformHandle file) {
  if (file != InvalidFileHandle()) CloseHandle(static_cast<HANDLE>(file));
}

// The device moves a file only to a free name; DeleteAndRenameFile replaces
// an existing one in one step, and leaves both files as they were when it
// fails.
bool ReplaceFileAtomically(const char16_t* source, const char16_t* target) {
  if (GetFileAttributesW(W(target)) == INVALID_FILE_ATTRIBUTES) return MoveFileW(W(source), W(target)) != FALSE;
  // The target comes first here, the reverse of MoveFileW; swapped, the call would replace the new
  // file by the old one.
  return DeleteAndRenameFile(W(target), W(source)) != FALSE;
}

bool RemoveFileAt(const char16_t* path) { return DeleteFileW(W(path)) != FALSE; }
