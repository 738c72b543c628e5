// Builds a device cabinet from its description: the installation data
// (member 000), the setup library (member 999) and the files (members 001
// ...), uncompressed, the installation data first and the others in
// descending order of their numbers.
#pragma once

#include <map>
#include <string>

#include "tools/cab/cab_description.h"

// sources maps each file name of the description, and the setup library's,
// to the path of the file to pack; a name without a source, or a source for
// a name the description lacks, is an error. Returns false with a message in
// error; output is then not written (a partial file is removed).
bool BuildCabinet(const CabDescription& description, const std::map<std::string, std::string>& sources,
                  const std::string& output, std::string* error);
