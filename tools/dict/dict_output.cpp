/*
 * Replaces a set of files in two passes. The first writes each content to a temporary file beside
 * its target, and the second renames these over the targets, so no target is touched before all
 * contents are written, synced and closed.
 */
#include "tools/dict/dict_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dict {
namespace {

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    // write may take only part of the data, so the loop continues from what was accepted.
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

// Staying in the target's folder keeps the later rename within one file system: "out/a.txt" gives
// "out/.a.txt.XXXXXX".
std::string TempPathFor(const std::string& target) {
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return folder + "." + name + ".XXXXXX";
}

}  // namespace

bool WriteFilesReplacing(const std::vector<std::pair<std::string, std::string>>& files, std::string* error) {
  std::vector<std::string> temps;
  auto cleanUp = [&temps]() {
    for (const std::string& t : temps) unlink(t.c_str());
  };
  for (const auto& file : files) {
    std::string temp = TempPathFor(file.first);
    // mkstemp fills in the X's in place, so temp then holds the real name.
    int fd = mkstemp(&temp[0]);
    if (fd < 0) {
      *error = "cannot create a temporary file beside " + file.first + ": " + std::strerror(errno);
      cleanUp();
      return false;
    }
    temps.push_back(temp);
    // mkstemp creates the file readable by its owner only, hence the fchmod.
    bool ok = fchmod(fd, 0644) == 0 && WriteAll(fd, file.second) && fsync(fd) == 0;
    int savedErrno = errno;
    if (close(fd) != 0) ok = false;
    if (!ok) {
      *error = "cannot write " + temp + ": " + std::strerror(savedErrno);
      cleanUp();
      return false;
    }
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (rename(temps[i].c_str(), files[i].first.c_str()) != 0) {
      *error = "cannot replace " + files[i].first + ": " + std::strerror(errno);
      // Files already renamed no longer exist under their temporary names; only the rest are
      // unlinked.
      temps.erase(temps.begin(), temps.begin() + long(i));
      cleanUp();
      return false;
    }
  }
  return true;
}

}  // namespace dict
