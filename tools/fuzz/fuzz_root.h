// The device folder a fuzz target's inputs are written into: a temporary
// folder with a Windows folder inside, made once at start, set as the
// device's root and removed when the process ends.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/posix/device_root.h"

inline std::string FuzzRoot;

// Makes the folder (in /dev/shm where it can, as it is rewritten for every
// input) and makes it the device's root; aborts when it cannot.
inline void MakeFuzzRoot() {
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = std::string(base) + "/teka-fuzz-XXXXXX";
  if (mkdtemp(&pattern[0]) == nullptr) abort();
  FuzzRoot = pattern;
  mkdir((FuzzRoot + "/Windows").c_str(), 0755);
  atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(FuzzRoot, ignored);
  });
  SetDeviceRoot(FuzzRoot);
}

// The host path of a file in the device's \Windows.
inline std::string FuzzWindowsPath(const std::string& name) { return FuzzRoot + "/Windows/" + name; }

// Writes a file in the device's \Windows, replacing what was there.
inline void WriteFuzzFile(const std::string& name, const std::string& bytes) {
  std::ofstream out(FuzzWindowsPath(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}
