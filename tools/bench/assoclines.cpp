// Writes the association line index of a table (see assoc_lines.h):
//
//   assoclines TABLE FINDINDEX OUT   e.g. assoclines Total_MB.txt findindex.idx findlines.idx
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/bench/assoc_lines.h"

namespace {

// An empty file counts as read and leaves bytes empty.
bool ReadAll(const char* path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit status 2 means wrong usage, 1 a file that could not be read or written.
  if (argc != 4) {
    fprintf(stderr, "usage: assoclines TABLE FINDINDEX OUT\n");
    return 2;
  }
  std::string table, assoc;
  if (!ReadAll(argv[1], &table) || !ReadAll(argv[2], &assoc)) {
    fprintf(stderr, "assoclines: cannot read %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  std::string index = MakeAssocLineIndex(table, assoc);
  // Binary mode keeps the CR LF pairs exactly as built.
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(index.data(), std::streamsize(index.size()));
  // One test covers opening and writing, since a stream that failed to open stays failed through
  // write.
  if (!out) {
    fprintf(stderr, "assoclines: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
