// Cabinets made in a test: the files of a description with contents of
// their own, the cabinet the builder packs from them, and cabinets packed
// member by member (for installation data made by hand).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/cab/cab_description.h"

using Bytes = std::vector<uint8_t>;

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return folder; }
  std::string File(const std::string& name) const { return folder + "/" + name; }

 private:
  std::string folder;
};

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
std::string ReadText(const std::string& path);

// Distinct contents for each name (sizes from a few bytes to several data
// blocks, not multiples of 4), written into folder; returns name -> path.
std::map<std::string, std::string> WriteSources(const CabDescription& description, const std::string& folder);

// Packs the members as given, in that order, with libgcab (MSZIP when
// compressed); returns the cabinet's bytes.
Bytes PackMembers(const std::vector<std::pair<std::string, Bytes>>& members, bool compressed = false);

// Runs a shell command; returns its exit code and what it printed.
int RunCommand(const std::string& command, std::string* output);
