/*
 * Builds a small code table with its prefix index and runs the engine's lookup on it step by step.
 * MakeTable makes the bytes of both files in memory, InstallTable writes and opens them, and
 * Lookup fills the global candidate list that Candidates reads. The engine's objects are global,
 * so SetUp resets their state before it installs the converter, and TearDown clears
 * ActiveConverter before the converter is destroyed.
 */
#include "tests/support/engine_fixture.h"

#include <cstring>

#include "ime/settings/options.h"
#include "platform/platform.h"
#include "tests/support/registry_helpers.h"
#include "tests/support/stored_options.h"

const char16_t kTablePath[] = u"\\Windows\\Total_MB.txt";
const char16_t kIndexPath[] = u"\\Windows\\Total_MB.idx";

namespace {

// Pads the prefix to three characters: "a" gives "a" and two spaces, "abc" gives "ab" and one
// space.
std::string PrefixKey(const std::string& code) {
  if (code.size() == 1) return code + "  ";
  return code.substr(0, 2) + " ";
}

}  // namespace

TableFiles MakeTable(const std::vector<std::string>& lines, const std::string& lineEnd,
                     const std::string& indexEnd) {
  TableFiles files;
  std::string lastKey;
  for (const std::string& line : lines) {
    std::string code = line.substr(0, line.find(' '));
    std::string key = PrefixKey(code);
    if (key != lastKey) {
      // The offset is the table's size in GBK bytes before this line is added. With "a 啊" and "ab
      // 阿" and two-byte line ends, the first line takes 1 + 1 + 2 + 2 = 6 bytes, so the entries
      // are "a  0" and "ab 6". Lines must be grouped by prefix, since a prefix that comes back
      // later gets a second entry.
      files.index += key + std::to_string(files.table.size()) + indexEnd;
      lastKey = key;
    }
    files.table += Gbk(line) + lineEnd;
  }
  return files;
}

void EngineTest::SetUp() {
  DeviceTest::SetUp();
  ResetEngineState();
  converter_.Create();
  converter_.SetCodePage(936);
  ActiveConverter = &converter_;
  // The engine as it is without sentence input, in memory and as the next
  // reading of the options finds it; the tests of sentence input turn it on.
  ASSERT_TRUE(UseOptions({{u"Sentence", 0}}));
}

void EngineTest::TearDown() {
  ActiveConverter = nullptr;
  ResetOptions();
  UnloadEngineModule();
  converter_.Destroy();
  DeviceTest::TearDown();
}

void EngineTest::InstallTable(const TableFiles& files) {
  // An open table cannot be rewritten on the device (it is shared for reading only).
  CodeTable.Close();
  ASSERT_TRUE(WriteDeviceFile(kTablePath, files.table));
  ASSERT_TRUE(WriteDeviceFile(kIndexPath, files.index));
  ASSERT_TRUE(OpenCodeTableFiles(kTablePath));
}

int EngineTest::Lookup(const char* code, int skip, int max) {
  CandidateList.Clear();
  int32_t start = -1, end = -1;
  // Reset first, so a failed prefix search does not leave the previous lookup's cursor behind.
  cursor_ = NoCursor();
  if (!IndexFiles.FindPrefixRange(code, &start, &end)) return -1;
  if (!CodeTable.HoldRange(start, end, &cursor_)) return -1;
  if (!CodeTable.SeekCode(&cursor_, code)) return -1;
  return CodeTable.FillCandidates(cursor_, &CandidateList, skip, max);
}

std::string EngineTest::TableBytes(uint32_t start, uint32_t end) {
  // A reversed range gives an empty string instead of a wrapped unsigned length.
  std::string bytes(end > start ? end - start : 0, '\0');
  // Cut to the count CopyBytes returns, so a short read shows as a shorter string.
  bytes.resize(CodeTable.reader.CopyBytes(start, end, &bytes[0], uint32_t(bytes.size())));
  return bytes;
}

std::vector<std::string> EngineTest::Candidates() const {
  std::vector<std::string> out;
  for (int i = 0; i < CandidateList.Count(); ++i) {
    char16_t text[kCandidateUnits];
    if (!CandidateList.GetText(i, text)) {
      ADD_FAILURE() << "candidate " << i << " unreadable";
      break;
    }
    out.push_back(Utf8(text));
  }
  return out;
}
