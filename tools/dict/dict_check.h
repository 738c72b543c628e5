// Verifies a code table, its prefix index and its association index against
// what the engine relies on when it reads them.
#pragma once

#include <string>

namespace dict {

struct CheckResult {
  bool ok = true;
  std::string message;  // the broken rule and where, when not ok
};

// The three files' contents; the names only label the messages.
CheckResult CheckDictionary(const std::string& table, const std::string& prefixIndex, const std::string& assocIndex,
                            const std::string& tableName = "Total_MB.txt", const std::string& prefixName = "Total_MB.idx",
                            const std::string& assocName = "findindex.idx");

}  // namespace dict
