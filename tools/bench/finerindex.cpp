// Writes the finer index of a code table (see tools/dict/finer_index.h):
//
//   finerindex TABLE OUT      e.g. finerindex dict/Total_MB.txt dict/Total_MB.id3
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/dict/finer_index.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: finerindex TABLE OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "finerindex: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string index = dict::MakeFinerIndex(table);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(index.data(), std::streamsize(index.size()));
  if (!out) {
    fprintf(stderr, "finerindex: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
