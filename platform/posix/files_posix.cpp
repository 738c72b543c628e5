// Files of the native build: POSIX descriptors under the device root.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/posix/device_root.h"
#include "platform/utf8.h"

namespace {

// Turns device paths into host paths and runs the file calls on plain descriptors. Calls that take
// a path go through ResolveDevicePath, which starts at the folder held here and matches one name
// at a time. An opened descriptor then travels as a PlatformHandle, by way of FromFd and ToFd. The
// environment is read once, at first use; SetDeviceRoot replaces the folder for later lookups.
// Share flags have no effect here.
std::string& RootFolder() {
  static std::string root = [] {
    const char* env = getenv("TEKA_DEVICE_ROOT");
    return std::string(env != nullptr && env[0] != 0 ? env : "./device");
  }();
  return root;
}


// The entry of folder whose name equals name regardless of case, or name itself.
std::string MatchEntry(const std::string& folder, const std::string& name) {
  struct stat st;
  // An exact spelling wins and saves the folder scan. This matters on a host whose folder can hold
  // both "a.txt" and "A.txt".
  if (stat((folder + "/" + name).c_str(), &st) == 0) return name;
  std::string found = name;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      if (strcasecmp(entry->d_name, name.c_str()) == 0) {
        found = entry->d_name;
        break;
      }
    }
    closedir(dir);
  }
  return found;
}

// Descriptor 0 is valid and becomes a null handle, so callers must test for InvalidFileHandle(),
// not for null.
PlatformHandle FromFd(int fd) { return fd < 0 ? InvalidFileHandle() : reinterpret_cast<PlatformHandle>(intptr_t(fd)); }
int ToFd(PlatformHandle h) { return h == InvalidFileHandle() ? -1 : int(reinterpret_cast<intptr_t>(h)); }

}  // namespace

void SetDeviceRoot(const std::string& folder) { RootFolder() = folder; }

std::string ResolveDevicePath(const char16_t* devicePath) {
  std::string path = Utf16ToUtf8(devicePath);
  std::string result = RootFolder();
  size_t pos = 0;
  // For "\Windows\a.txt" the parts are "", "Windows" and "a.txt"; after the last one pos is size +
  // 1, which ends the loop. Each name is looked up in the result so far, so a folder's real
  // spelling is settled before its contents are searched.
  while (pos <= path.size()) {
    size_t next = path.find_first_of("\\/", pos);
    if (next == std::string::npos) next = path.size();
    std::string part = path.substr(pos, next - pos);
    // Empty, "." and ".." parts never lead out of the device root.
    if (!part.empty() && part != "." && part != "..") result += "/" + MatchEntry(result, part);
    pos = next + 1;
  }
  return result;
}

PlatformHandle OpenExistingForRead(const char16_t* path, uint32_t) {
  return FromFd(open(ResolveDevicePath(path).c_str(), O_RDONLY | O_CLOEXEC));
}

PlatformHandle OpenAlwaysForRead(const char16_t* path, uint32_t) {
  return FromFd(open(ResolveDevicePath(path).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644));
}

PlatformHandle CreateAlwaysForWrite(const char16_t* path, uint32_t) {
  return FromFd(open(ResolveDevicePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
}

bool QueryFileSize(PlatformHandle file, uint32_t* size) {
  struct stat st;
  if (ToFd(file) < 0 || fstat(ToFd(file), &st) != 0) return false;
  // 0xFFFFFFFF is refused as well, since the Win32 build cannot tell that size from a failure.
  if (st.st_size >= off_t(UINT32_MAX)) return false;
  *size = uint32_t(st.st_size);
  return true;
}

bool SeekFileTo(PlatformHandle file, uint32_t offset) {
  return ToFd(file) >= 0 && lseek(ToFd(file), off_t(offset), SEEK_SET) == off_t(offset);
}

bool ReadFileBytes(PlatformHandle file, void* buffer, uint32_t len, uint32_t* got) {
  *got = 0;
  if (ToFd(file) < 0) return false;
  char* p = static_cast<char*>(buffer);
  // read may deliver less than asked, so it is repeated until len is reached. End of file leaves a
  // short count and still returns true.
  while (*got < len) {
    ssize_t n = read(ToFd(file), p + *got, len - *got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    *got += uint32_t(n);
  }
  return true;
}

bool WriteFileBytes(PlatformHandle file, const void* buffer, uint32_t len, uint32_t* put) {
  *put = 0;
  if (ToFd(file) < 0) return false;
  const char* p = static_cast<const char*>(buffer);
  while (*put < len) {
    ssize_t n = write(ToFd(file), p + *put, len - *put);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a failure, or the loop could spin forever. *put keeps what was
    // written before it.
    if (n <= 0) return false;
    *put += uint32_t(n);
  }
  return true;
}

void CloseFileHandle(PlatformHandle file) {
  if (ToFd(file) >= 0) close(ToFd(file));
}

bool ReplaceFileAtomically(const char16_t* source, const char16_t* target) {
  // rename replaces an existing target in one step, but only within one file system; across two it
  // fails.
  return rename(ResolveDevicePath(source).c_str(), ResolveDevicePath(target).c_str()) == 0;
}

bool RemoveFileAt(const char16_t* path) { return unlink(ResolveDevicePath(path).c_str()) == 0; }
