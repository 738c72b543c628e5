// The description from which the product's cabinet is built, kept in the
// tree as a small text file. One statement per line; '#' starts a comment.
//
//   application NAME        the application name the device shows
//   provider NAME           its publisher
//   processor N             the processor code of the binaries (0: any)
//   setup FILE              the setup library, packed as member 999
//   file FOLDER FILE        FILE goes into FOLDER, which starts with a
//                           standard folder %CE1% ... %CE17% and may go on
//                           with \-separated folders below it
//
// Names are printable ASCII without blanks. Files get the IDs 1, 2, 3 ... in
// the order of their lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/cab/setup_info.h"

struct CabDescriptionFile {
  std::string folder;  // "%CE2%" or "%CE1%\Teka"
  std::string name;
};

struct CabDescription {
  std::string application;
  std::string provider;
  uint32_t processor = 0;
  std::string setup;  // empty: no setup library
  std::vector<CabDescriptionFile> files;
};

// Reads a description. Returns false with "line N: ..." in error for an
// unknown statement, a missing or repeated required one, or a bad name.
bool ReadCabDescription(const std::string& text, CabDescription* out, std::string* error);

// The installation data for the description: one string per distinct folder
// component and one directory per distinct folder, in the order of first
// use; file i (from 1) has ID i, goes to its folder's directory and has
// flags 0.
SetupInfo SetupInfoFor(const CabDescription& description);

// The 8.3 member name for a file: up to eight characters of its name before
// the extension (of the whole name when it has none), a dot and the
// three-digit number ("TekaCE.001", "Teka.000").
std::string MemberNameFor(const std::string& fileName, int number);
