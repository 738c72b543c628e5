// Writes a set of files so that none is ever left half written: each goes to
// a temporary file beside its target, and only when all are complete do they
// replace the targets (one rename each).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dict {

// files: (target path, content). False with *error set on any failure; the
// temporary files are removed and the targets keep their old content.
bool WriteFilesReplacing(const std::vector<std::pair<std::string, std::string>>& files, std::string* error);

}  // namespace dict
