// The engine's only way to the platform: files, the registry, 8-bit text
// conversion and the candidate bar's text measuring. Each function has a
// Win32 implementation (platform/win32) and a POSIX one (platform/posix); the
// build links exactly one of them. Text is UTF-16 (char16_t) throughout.
#pragma once

#include <cstddef>
#include <cstdint>

typedef void* PlatformHandle;

// The invalid file handle value (-1), as the platform's CreateFileW gives it.
inline PlatformHandle InvalidFileHandle() { return reinterpret_cast<PlatformHandle>(static_cast<intptr_t>(-1)); }

// ---- Files -----------------------------------------------------------------
// Paths are device paths such as "\Windows\Total_MB.txt". On Win32 they go to
// the platform unchanged; natively they are resolved under the device root
// (see platform/posix/device_root.h), with folder and file names matched
// without regard to case, as on the device.

enum : uint32_t {
  kShareNone = 0,
  kShareRead = 1,   // FILE_SHARE_READ
  kShareWrite = 2,  // FILE_SHARE_WRITE
};

// Opens an existing file for reading. Returns InvalidFileHandle() on failure.
PlatformHandle OpenExistingForRead(const char16_t* path, uint32_t share);
// Opens a file for reading, creating an empty one when there is none.
PlatformHandle OpenAlwaysForRead(const char16_t* path, uint32_t share);
// Creates a file for writing, truncating an existing one.
PlatformHandle CreateAlwaysForWrite(const char16_t* path, uint32_t share);
// File size in bytes; false when the handle is not an open file.
bool QueryFileSize(PlatformHandle file, uint32_t* size);
// Positions the file at offset bytes from its beginning.
bool SeekFileTo(PlatformHandle file, uint32_t offset);
// Reads up to len bytes; *got is the number delivered. False on an error.
bool ReadFileBytes(PlatformHandle file, void* buffer, uint32_t len, uint32_t* got);
// Writes len bytes; *put is the number written. False on an error.
bool WriteFileBytes(PlatformHandle file, const void* buffer, uint32_t len, uint32_t* put);
// Closes a handle; the invalid handle is ignored.
void CloseFileHandle(PlatformHandle file);
// Replaces target by source in one step (source is moved, not copied), so a
// reader sees either the old or the new file, never a torn one. A target
// that is not there yet is simply created. On failure target is as it was.
bool ReplaceFileAtomically(const char16_t* source, const char16_t* target);
// Removes a file; false when it could not be removed (or did not exist).
bool RemoveFileAt(const char16_t* path);

// ---- Registry --------------------------------------------------------------
// Value types as the platform numbers them.
enum : uint32_t { kRegSz = 1, kRegBinary = 3, kRegDword = 4 };

// Opens subkey under root (null: HKEY_LOCAL_MACHINE) with all access,
// creating it when absent. Returns null on failure.
PlatformHandle RegistryOpenKey(PlatformHandle root, const char16_t* subkey);
// Reads a value. With data null only *size is set (the stored byte count).
// With a buffer, fails when *size is too small for the data. *type may be null.
bool RegistryQueryValue(PlatformHandle key, const char16_t* name, uint32_t* type, void* data, uint32_t* size);
bool RegistrySetValue(PlatformHandle key, const char16_t* name, uint32_t type, const void* data, uint32_t size);
void RegistryCloseKey(PlatformHandle key);

// ---- 8-bit text ------------------------------------------------------------
// Converts UTF-16 text (srcLen units, or up to its NUL when srcLen is -1, the
// NUL then included) to the system's OEM code page (936 on a Chinese device).
// Returns the number of bytes written, 0 on failure; never more than cap.
int WideToOemBytes(const char16_t* src, int srcLen, char* dst, int cap);

// ---- Candidate bar text room -----------------------------------------------
struct PixelRect {
  int32_t left, top, right, bottom;
};

// Width and height in pixels of len units of text in the bar's font.
bool MeasureBarText(PlatformHandle bar, const char16_t* text, int len, int32_t* width, int32_t* height);
// The bar's client rectangle shrunk by 2 left and right and 1 top and bottom.
bool GetBarTextRoom(PlatformHandle bar, PixelRect* room);
// Asks the bar to repaint an area of its client area, erasing the background.
void RepaintBarArea(PlatformHandle bar, const PixelRect& area);

// ---- Feedback --------------------------------------------------------------
// Tells the user that a key was refused (a letter past the longest
// spelling): the device's default beep. Nothing else changes.
void SignalRefusedKey();
