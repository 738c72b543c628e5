// Verifies a code table, its prefix index, its association index and its
// finer index against what the engine relies on when it reads them.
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

// The finer index beside the table (see tools/dict/finer_index.h): the size
// line names this table, its lines are well formed and in ascending order,
// and each range holds exactly the lines whose code begins with its three
// letters. An index with no range line is valid (it bounds nothing).
CheckResult CheckFinerIndex(const std::string& table, const std::string& finerIndex, const std::string& tableName = "Total_MB.txt",
                            const std::string& finerName = "Total_MB.id3");

}  // namespace dict
