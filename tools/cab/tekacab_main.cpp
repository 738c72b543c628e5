// tekacab: builds the product's device cabinet from its description.
//
//   tekacab DESCRIPTION OUTPUT.cab NAME=PATH...
//
// Every file the description names, and its setup library, takes one
// NAME=PATH argument giving the file to pack. Exit code 0 when the cabinet
// was written, 1 with a message otherwise.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tools/cab/cab_builder.h"
#include "tools/cab/cab_description.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tekacab DESCRIPTION OUTPUT.cab NAME=PATH...\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tekacab: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CabDescription description;
  std::string error;
  if (!ReadCabDescription(text, &description, &error)) {
    std::fprintf(stderr, "tekacab: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::map<std::string, std::string> sources;
  for (int i = 3; i < argc; ++i) {
    std::string arg = argv[i];
    size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0 || !sources.emplace(arg.substr(0, eq), arg.substr(eq + 1)).second) {
      std::fprintf(stderr, "tekacab: '%s' is not NAME=PATH, or names a file twice\n", argv[i]);
      return 1;
    }
  }
  if (!BuildCabinet(description, sources, argv[2], &error)) {
    std::fprintf(stderr, "tekacab: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
