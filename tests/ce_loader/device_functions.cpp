// The device's functions as the loader test provides them to an image:
// files under a root folder standing for the device's, an empty registry,
// code page 936 through iconv (as the native build converts), the C
// functions of the C library, and the text service of COM. Each takes and
// returns what the device's function does; 16-bit text is char16_t here,
// where wchar_t has 32 bits.
#include "tests/ce_loader/device_functions.h"

#include <fcntl.h>
#include <iconv.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Shared by all the file functions and set by DeviceFunctions. There is one per process, so a
// later call also redirects images bound earlier.
std::string Root;

// Four bytes like the device's BOOL, not C++'s one-byte bool, because the image's code reads the
// result as a 32-bit value.
typedef uint32_t Bool;
// Serves as INVALID_HANDLE_VALUE and as the failure result of the size, position and attribute
// functions.
const uint32_t kInvalid = 0xFFFFFFFFu;

// A device path (\Windows\Total_MB.txt) as a path under the root.
std::string HostPath(const char16_t* path) {
  std::string out = Root;
  if (path == nullptr) return out;
  // A path without a leading separator is taken from the root. With the root /tmp/r, both
  // \Windows\a.txt and Windows\a.txt become /tmp/r/Windows/a.txt.
  if (path[0] != u'\\' && path[0] != u'/') out += "/";
  for (const char16_t* p = path; *p != 0; ++p) {
    if (*p == u'\\') {
      out += '/';
    } else if (*p < 0x80) {
      out += char(*p);
    } else {
      out += '?';  // the test's paths are ASCII
    }
  }
  return out;
}

// Handles are descriptors plus one, so that descriptor 0 does not look like a null handle:
// descriptor 3 is handle 4. The invalid handle turns back into -2, which the system calls refuse.
void* HandleOf(int fd) { return reinterpret_cast<void*>(intptr_t(fd + 1)); }
int FdOf(void* handle) { return int(reinterpret_cast<intptr_t>(handle)) - 1; }

void* CreateFileW(const char16_t* path, uint32_t access, uint32_t, void*, uint32_t disposition, uint32_t, void*) {
  // The two bits are GENERIC_WRITE and GENERIC_READ; a request with neither opens for reading.
  // Sharing, security and attribute arguments are ignored.
  int flags = (access & 0x40000000u) ? ((access & 0x80000000u) ? O_RDWR : O_WRONLY) : O_RDONLY;
  switch (disposition) {
    case 1: flags |= O_CREAT | O_EXCL; break;   // CREATE_NEW
    case 2: flags |= O_CREAT | O_TRUNC; break;  // CREATE_ALWAYS
    case 3: break;                              // OPEN_EXISTING
    case 4: flags |= O_CREAT; break;            // OPEN_ALWAYS
    case 5: flags |= O_TRUNC; break;            // TRUNCATE_EXISTING
    default: return reinterpret_cast<void*>(uintptr_t(kInvalid));
  }
  const int fd = open(HostPath(path).c_str(), flags, 0644);
  return fd < 0 ? reinterpret_cast<void*>(uintptr_t(kInvalid)) : HandleOf(fd);
}

Bool CloseHandle(void* handle) { return close(FdOf(handle)) == 0; }

Bool ReadFile(void* handle, void* buffer, uint32_t bytes, uint32_t* got, void*) {
  uint32_t total = 0;
  // read may deliver fewer bytes than asked for, so it is repeated until the buffer is full or the
  // file ends. Reaching the end is a success with a smaller count, as with the device's ReadFile.
  while (total < bytes) {
    const ssize_t n = read(FdOf(handle), static_cast<char*>(buffer) + total, bytes - total);
    if (n < 0) return 0;
    if (n == 0) break;
    total += uint32_t(n);
  }
  if (got != nullptr) *got = total;
  return 1;
}

Bool WriteFile(void* handle, const void* buffer, uint32_t bytes, uint32_t* put, void*) {
  const ssize_t n = write(FdOf(handle), buffer, bytes);
  if (put != nullptr) *put = n < 0 ? 0 : uint32_t(n);
  // A partial write counts as a failure, though the number of bytes written is still reported.
  return n == ssize_t(bytes);
}

uint32_t SetFilePointer(void* handle, int32_t distance, int32_t* high, uint32_t method) {
  // The high word may only extend the sign of distance: -10 goes with -1, and 10 with 0. Any other
  // pair is a distance beyond 32 bits and is refused.
  if (high != nullptr && *high != (distance < 0 ? -1 : 0)) return kInvalid;
  const int whence = method == 0 ? SEEK_SET : method == 1 ? SEEK_CUR : SEEK_END;
  const off_t at = lseek(FdOf(handle), distance, whence);
  // The limit keeps a valid position from being mistaken for the failure value.
  if (at < 0 || at > 0x7FFFFFFF) return kInvalid;
  if (high != nullptr) *high = 0;
  return uint32_t(at);
}

uint32_t GetFileSize(void* handle, uint32_t* high) {
  struct stat s;
  if (fstat(FdOf(handle), &s) != 0) return kInvalid;
  if (high != nullptr) *high = 0;
  return uint32_t(s.st_size);
}

uint32_t GetFileAttributesW(const char16_t* path) {
  struct stat s;
  if (stat(HostPath(path).c_str(), &s) != 0) return kInvalid;
  // FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL for everything else.
  return S_ISDIR(s.st_mode) ? 0x10 : 0x80;
}

Bool DeleteFileW(const char16_t* path) { return unlink(HostPath(path).c_str()) == 0; }

// The device's MoveFile fails when the target exists.
Bool MoveFileW(const char16_t* from, const char16_t* to) {
  struct stat s;
  // rename silently replaces an existing file, so the target has to be looked for first.
  if (stat(HostPath(to).c_str(), &s) == 0) return 0;
  return rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
}

// Replaces target with source.
Bool DeleteAndRenameFile(const char16_t* target, const char16_t* source) {
  return rename(HostPath(source).c_str(), HostPath(target).c_str()) == 0;
}

// The registry is empty: a key opens, no value is there.
int32_t RegCreateKeyExW(void*, const char16_t*, uint32_t, char16_t*, uint32_t, uint32_t, void*, void** key,
                        uint32_t* disposition) {
  // Only its address matters: every key opened gets this same non-null handle, and closing it has
  // nothing to release.
  static int keyObject;
  *key = &keyObject;
  if (disposition != nullptr) *disposition = 2;  // REG_OPENED_EXISTING_KEY
  return 0;
}
// 2 is ERROR_FILE_NOT_FOUND; the output arguments are left untouched.
int32_t RegQueryValueExW(void*, const char16_t*, uint32_t*, uint32_t*, uint8_t*, uint32_t*) { return 2; }
int32_t RegCloseKey(void*) { return 0; }

// Converts with iconv; the bytes written, or -1 when the input is malformed
// or the output does not fit (as the native build's converter).
long Convert(const char* to, const char* from, const char* in, size_t inBytes, char* out, size_t outBytes) {
  // A fresh descriptor for each call, so that no conversion state passes from one text to the
  // next.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
  char* inp = const_cast<char*>(in);
  char* outp = out;
  size_t outLeft = outBytes;
  const size_t r = iconv(cd, &inp, &inBytes, &outp, &outLeft);
  iconv_close(cd);
  // iconv lowers outLeft as it writes, so the difference is the length of the output in bytes.
  return r == size_t(-1) ? -1 : long(outBytes - outLeft);
}

const uint32_t kCpOem = 1;
const uint32_t kCpGbk = 936;

// 0 and 1 are the system's default ANSI and OEM code pages, which here stand for 936 as well.
bool IsGbk(uint32_t codePage) { return codePage == kCpGbk || codePage == kCpOem || codePage == 0; }

int32_t MultiByteToWideChar(uint32_t codePage, uint32_t, const char* src, int32_t len, char16_t* dst, int32_t cap) {
  if (!IsGbk(codePage) || src == nullptr) return 0;
  // A negative length means a terminated text, whose terminator is converted and counted too: "A"
  // gives 2 units.
  const size_t bytes = len < 0 ? strlen(src) + 1 : size_t(len);
  static char16_t scratch[4096];
  // A capacity of 0 asks only for the length, so the text is converted into scratch and dst is not
  // touched. A text needing more than 4096 units does not fit there and gives 0.
  char16_t* out = cap == 0 ? scratch : dst;
  const size_t room = cap == 0 ? sizeof scratch : size_t(cap) * 2;
  const long n = Convert("UTF-16LE", "CP936", src, bytes, reinterpret_cast<char*>(out), room);
  // Two bytes make one unit: a two-byte GBK character followed by "A" is 3 bytes in, 4 bytes out,
  // and the result is 2.
  return n < 0 ? 0 : int32_t(n / 2);
}

int32_t WideCharToMultiByte(uint32_t codePage, uint32_t, const char16_t* src, int32_t len, char* dst, int32_t cap,
                            const char*, int32_t*) {
  if (!IsGbk(codePage) || src == nullptr || dst == nullptr || cap <= 0) return 0;
  size_t units = 0;
  if (len < 0) {
    while (src[units] != 0) ++units;
    ++units;
  } else {
    units = size_t(len);
  }
  // iconv counts bytes on both sides, so the source length is doubled while cap, already in bytes,
  // is passed as it is.
  const long n = Convert("CP936", "UTF-16LE", reinterpret_cast<const char*>(src), units * 2, dst, size_t(cap));
  return n < 0 ? 0 : int32_t(n);
}

// COM: the text service (its ConvertStringToUnicode), nothing else.
const int32_t kOk = 0;
const int32_t kNotImplemented = int32_t(0x80004001u);
const int32_t kFail = int32_t(0x80004005u);
const int32_t kClassNotRegistered = int32_t(0x80040154u);
// The class id as it lies in memory, since CoCreateInstance compares the 16 raw bytes.
const uint8_t kMultiLanguage[16] = {0xE2, 0x23, 0x5C, 0x27, 0x47, 0x37, 0xD0, 0x11,
                                    0x9F, 0xEA, 0x00, 0xAA, 0x00, 0x3F, 0x86, 0x46};

// A COM object begins with a pointer to its method table. The image calls through that table by
// slot number, so this one field is all the object needs.
struct TextService {
  void** methods;
};

// Can fill a slot of any signature: in the ARM calling sequence the caller removes its own stack
// arguments, so a function that ignores them does no harm.
int32_t ServiceNotImplemented() { return kNotImplemented; }
// The counts are fixed because the one service object is static and is not freed by Release.
uint32_t ServiceAddRef(TextService*) { return 1; }
uint32_t ServiceRelease(TextService*) { return 0; }
// dstUnits goes in as the room in 16-bit units and comes back as the units written; on failure it
// keeps its value. srcBytes is only read.
int32_t ServiceToUnicode(TextService*, uint32_t*, uint32_t codePage, const char* src, uint32_t* srcBytes, char16_t* dst,
                         uint32_t* dstUnits) {
  if (!IsGbk(codePage) || src == nullptr || srcBytes == nullptr || dstUnits == nullptr) return kFail;
  const long n = Convert("UTF-16LE", "CP936", src, *srcBytes, reinterpret_cast<char*>(dst), size_t(*dstUnits) * 2);
  if (n < 0) return kFail;
  *dstUnits = uint32_t(n / 2);
  return kOk;
}

void* ServiceMethods[18];
TextService Service = {ServiceMethods};

int32_t CoInitializeEx(void*, uint32_t) { return kOk; }
void CoUninitialize() {}
int32_t CoCreateInstance(const uint8_t* clsid, void*, uint32_t, const uint8_t*, void** out) {
  if (memcmp(clsid, kMultiLanguage, 16) != 0) {
    *out = nullptr;
    return kClassNotRegistered;
  }
  // Every slot gets the refusing function first, then three are replaced; in the opposite order
  // the fill would wipe them out. Slots 1 and 2 are AddRef and Release, as in every COM interface.
  // Slot 0, QueryInterface, keeps refusing.
  for (void*& m : ServiceMethods) m = reinterpret_cast<void*>(&ServiceNotImplemented);
  ServiceMethods[1] = reinterpret_cast<void*>(&ServiceAddRef);
  ServiceMethods[2] = reinterpret_cast<void*>(&ServiceRelease);
  ServiceMethods[10] = reinterpret_cast<void*>(&ServiceToUnicode);  // ConvertStringToUnicode
  *out = &Service;
  return kOk;
}

// Deduces the function's type, which works only for a name with a single meaning; overloaded names
// need a cast first.
template <typename F>
void* Address(F* f) {
  return reinterpret_cast<void*>(f);
}

}  // namespace

ImportTable DeviceFunctions(const std::string& root) {
  Root = root;
  // C++ headers may overload strchr, strstr and memchr for const and non-const text; these types
  // select the const form.
  typedef const char* (*FindChar)(const char*, int);
  typedef const char* (*FindText)(const char*, const char*);
  typedef const void* (*FindByte)(const void*, int, size_t);
  // The loader looks names up exactly as written here and refuses an image that imports anything
  // else, so a new device call in the image needs an entry. The C functions are the host library's
  // own, so malloc, realloc and free work on the same heap.
  return ImportTable{
      {"coredll.dll!CloseHandle", Address(&CloseHandle)},
      {"coredll.dll!CreateFileW", Address(&CreateFileW)},
      {"coredll.dll!DeleteAndRenameFile", Address(&DeleteAndRenameFile)},
      {"coredll.dll!DeleteFileW", Address(&DeleteFileW)},
      {"coredll.dll!GetFileAttributesW", Address(&GetFileAttributesW)},
      {"coredll.dll!GetFileSize", Address(&GetFileSize)},
      {"coredll.dll!MoveFileW", Address(&MoveFileW)},
      {"coredll.dll!MultiByteToWideChar", Address(&MultiByteToWideChar)},
      {"coredll.dll!ReadFile", Address(&ReadFile)},
      {"coredll.dll!RegCloseKey", Address(&RegCloseKey)},
      {"coredll.dll!RegCreateKeyExW", Address(&RegCreateKeyExW)},
      {"coredll.dll!RegQueryValueExW", Address(&RegQueryValueExW)},
      {"coredll.dll!SetFilePointer", Address(&SetFilePointer)},
      {"coredll.dll!WideCharToMultiByte", Address(&WideCharToMultiByte)},
      {"coredll.dll!WriteFile", Address(&WriteFile)},
      {"coredll.dll!calloc", Address(&calloc)},
      {"coredll.dll!free", Address(&free)},
      {"coredll.dll!malloc", Address(&malloc)},
      {"coredll.dll!realloc", Address(&realloc)},
      {"coredll.dll!memchr", Address(static_cast<FindByte>(&memchr))},
      {"coredll.dll!memcmp", Address(&memcmp)},
      {"coredll.dll!memcpy", Address(&memcpy)},
      {"coredll.dll!memmove", Address(&memmove)},
      {"coredll.dll!memset", Address(&memset)},
      {"coredll.dll!strchr", Address(static_cast<FindChar>(&strchr))},
      {"coredll.dll!strlen", Address(&strlen)},
      {"coredll.dll!strncmp", Address(&strncmp)},
      {"coredll.dll!strstr", Address(static_cast<FindText>(&strstr))},
      {"ole32.dll!CoCreateInstance", Address(&CoCreateInstance)},
      {"ole32.dll!CoInitializeEx", Address(&CoInitializeEx)},
      {"ole32.dll!CoUninitialize", Address(&CoUninitialize)},
  };
}
