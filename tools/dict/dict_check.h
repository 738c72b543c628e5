// Verifies a code table, its prefix index, its association index and its
// finer index against what the engine relies on when it reads them.
#pragma once

#include <map>
#include <string>
#include <vector>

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

// Every line of the table lies under a reading of its text: its code
// begins with the first syllable of one of the text's readings (lue and nue
// standing for lve and nve), or it is that reading's initials, one letter
// per syllable. readingsOf maps each text (GBK) to its readings, each a
// list of syllables, one per character; a text it lacks cannot be judged
// and passes.
typedef std::map<std::string, std::vector<std::vector<std::string>>> TextReadings;
CheckResult CheckFirstSyllables(const std::string& table, const TextReadings& readingsOf, const std::string& tableName = "Total_MB.txt");

}  // namespace dict
