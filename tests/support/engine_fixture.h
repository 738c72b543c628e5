// A device with a code table made from readable lines, and a converter, for
// the engine's tests in both builds.
#pragma once

#include <string>
#include <vector>

#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "platform/text_converter.h"
#include "tests/support/device_files.h"

extern const char16_t kTablePath[];  // u"\\Windows\\Total_MB.txt"
extern const char16_t kIndexPath[];  // u"\\Windows\\Total_MB.idx"

struct TableFiles {
  std::string table;  // GBK bytes
  std::string index;
};

// Builds a table from "code text" lines (UTF-8, without line ends) and its
// prefix index: one index line wherever the one- or two-letter prefix of the
// codes changes. lineEnd goes after every table line, indexEnd after every
// index line.
TableFiles MakeTable(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n",
                     const std::string& indexEnd = "\r\n");

// Sentence input is off in memory and in the settings key.
class EngineTest : public DeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the files and opens them as the SIP window does.
  void InstallTable(const TableFiles& files);
  void InstallLines(const std::vector<std::string>& lines) { InstallTable(MakeTable(lines)); }
  // Runs a code's lookup as the engine does: prefix range, range held
  // (read as far as needed), cursor, then one page.
  // Returns the fill result, or -1 when one of the first three steps failed.
  // The cursor it leaves is cursor_.
  int Lookup(const char* code, int skip = 0, int max = kPageLimit);
  // The bytes [start, end) of the open table as its reader reads them.
  std::string TableBytes(uint32_t start, uint32_t end);
  // The candidates now in the list, as UTF-8.
  std::vector<std::string> Candidates() const;

  CTextConverter converter_;
  LookupCursor cursor_ = NoCursor();
};
