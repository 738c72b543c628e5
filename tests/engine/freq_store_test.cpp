// The first-candidate frequency store on real files: what it loads, how
// toggles change its text, and the bytes it leaves in \windows\TekaFreq.idx.
#include <string>
#include <vector>

#include "ime/engine/freq_store.h"
#include "tests/support/engine_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/device_root.h"
#endif

namespace {

const char16_t kFreqFile[] = u"\\windows\\TekaFreq.idx";
const char16_t kFreqTemp[] = u"\\windows\\TekaFreq.tmp";

enum class Kind { kNone, kFile, kFolder };

#ifdef _WIN32
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
Kind KindOf(const char16_t* path) {
  DWORD a = GetFileAttributesW(W(path));
  if (a == INVALID_FILE_ATTRIBUTES) return Kind::kNone;
  return (a & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::kFolder : Kind::kFile;
}
bool MakeFolder(const char16_t* path) { return CreateDirectoryW(W(path), nullptr) != FALSE; }
void RemoveFolder(const char16_t* path) { RemoveDirectoryW(W(path)); }
#else
Kind KindOf(const char16_t* path) {
  struct stat st;
  if (stat(ResolveDevicePath(path).c_str(), &st) != 0) return Kind::kNone;
  return S_ISDIR(st.st_mode) ? Kind::kFolder : Kind::kFile;
}
bool MakeFolder(const char16_t* path) { return mkdir(ResolveDevicePath(path).c_str(), 0755) == 0; }
void RemoveFolder(const char16_t* path) { rmdir(ResolveDevicePath(path).c_str()); }
#endif

std::string FileBytes(const char16_t* path) {
  std::string bytes;
  EXPECT_TRUE(ReadDeviceFile(path, &bytes));
  return bytes;
}

std::string Text(const CFreqStore& store) { return std::string(store.buffer, size_t(store.length)); }

std::string Nul() { return std::string(1, '\0'); }

// Under Wine the device's \windows lives for the whole program, so what one
// case leaves there (a folder in place of a file, a temporary) is removed.
class FreqStoreTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    Clean();
  }
  void TearDown() override {
    store_.Unload();
    Clean();
    DeviceTest::TearDown();
  }
  void Clean() {
    for (const char16_t* p : {kFreqFile, kFreqTemp}) {
      RemoveFolder(p);
      RemoveDeviceFile(p);
    }
  }
  // Writes the file and loads it into store_.
  void LoadFile(const std::string& bytes) {
    ASSERT_TRUE(WriteDeviceFile(kFreqFile, bytes));
    store_.Load();
    ASSERT_NE(store_.buffer, nullptr);
  }

  CFreqStore store_;
};

TEST_F(FreqStoreTest, NoFileLoadCreatesItAndFirstToggleWritesOneRecord) {
  ASSERT_EQ(KindOf(kFreqFile), Kind::kNone);
  store_.Load();
  ASSERT_NE(store_.buffer, nullptr);
  EXPECT_EQ(FileBytes(kFreqFile), "");
  EXPECT_EQ(store_.Lookup("abcd"), -1);

  store_.Toggle("abcd", 2);
  EXPECT_EQ(Text(store_), "\nabcd 2");
  EXPECT_EQ(store_.Lookup("abcd"), 2);
  store_.Unload();
  EXPECT_EQ(store_.buffer, nullptr);
  EXPECT_EQ(FileBytes(kFreqFile), "\nabcd 2" + Nul());
  EXPECT_EQ(KindOf(kFreqTemp), Kind::kNone);

  CFreqStore again;
  again.Load();
  EXPECT_EQ(again.Lookup("abcd"), 2);
  EXPECT_EQ(again.length, 7);
}

TEST_F(FreqStoreTest, SameIndexTwiceClearsAndAnotherIndexReplacesInPlace) {
  store_.Load();
  store_.Toggle("abcd", 2);
  store_.Toggle("abcd", 2);
  EXPECT_EQ(Text(store_), "\nabcd 0");
  EXPECT_EQ(store_.Lookup("abcd"), 0);
  store_.Toggle("abcd", 9);
  store_.Toggle("abcd", 3);
  EXPECT_EQ(Text(store_), "\nabcd 3");
  // Only 1..9 are indexes a selection can record.
  store_.Toggle("abcd", 0);
  store_.Toggle("abcd", 10);
  store_.Toggle("abcd", -1);
  store_.Toggle("xy", 10);
  store_.Toggle("", 1);
  EXPECT_EQ(Text(store_), "\nabcd 3");
}

TEST_F(FreqStoreTest, CodesWithABlankOrALineEndGetNoRecord) {
  store_.Load();
  store_.Toggle("ab", 2);
  // Either would break the record apart: "ab c 1" reads as the code ab.
  for (const char* code : {"ab c", "ab ", " ab", "ab\nc", "\nab"}) {
    store_.Toggle(code, 1);
    EXPECT_EQ(store_.Lookup(code), -1) << code;
  }
  EXPECT_EQ(Text(store_), "\nab 2");
  EXPECT_EQ(store_.Lookup("ab"), 2);
  store_.Unload();
  EXPECT_EQ(FileBytes(kFreqFile), "\nab 2" + Nul());
}

TEST_F(FreqStoreTest, CodesThatArePrefixesOrTailsOfOthersAreDistinct) {
  store_.Load();
  store_.Toggle("abc", 1);
  store_.Toggle("ab", 2);
  store_.Toggle("bc", 3);
  EXPECT_EQ(Text(store_), "\nabc 1\nab 2\nbc 3");
  EXPECT_EQ(store_.Lookup("abc"), 1);
  EXPECT_EQ(store_.Lookup("ab"), 2);
  EXPECT_EQ(store_.Lookup("bc"), 3);
  for (const char* none : {"a", "b", "c", "abcd", "zz"}) EXPECT_EQ(store_.Lookup(none), -1) << none;
}

TEST_F(FreqStoreTest, StoreThatFailedToLoadDoesNothingAndWritesNothing) {
  CFreqStore never;
  EXPECT_EQ(never.Lookup("ab"), 0);
  never.Toggle("ab", 1);
  never.Unload();
  EXPECT_EQ(KindOf(kFreqFile), Kind::kNone);

  // A folder where the file should be cannot be read.
  ASSERT_TRUE(MakeFolder(kFreqFile));
  store_.Load();
  EXPECT_EQ(store_.buffer, nullptr);
  EXPECT_EQ(store_.Lookup("ab"), 0);
  store_.Toggle("ab", 1);
  store_.Unload();
  EXPECT_EQ(KindOf(kFreqFile), Kind::kFolder);
  EXPECT_EQ(KindOf(kFreqTemp), Kind::kNone);
}

// 40959 bytes of text: two records and filler between them.
std::string FullText() {
  std::string text = "\nab 3";
  text += std::string(kFreqBufferBytes - 1 - 10, 'z');
  text += "\ncd 4";
  return text;
}

// A file whose text goes beyond the buffer loads its whole records up to
// the buffer's end; choices still apply while the module is loaded, and the
// file is left as it was, so nothing beyond the buffer is ever lost.
TEST_F(FreqStoreTest, LongFileLoadsOnlyWhatFitsAndFullStoreRefusesNewCodes) {
  const std::string file = FullText() + "\nef 5" + Nul();
  LoadFile(file);
  EXPECT_EQ(store_.length, kFreqBufferBytes - 1);
  EXPECT_EQ(store_.Lookup("ab"), 3);
  EXPECT_EQ(store_.Lookup("cd"), 4);
  EXPECT_EQ(store_.Lookup("ef"), -1);  // beyond what was loaded
  store_.Toggle("gh", 1);              // no room: refused
  EXPECT_EQ(store_.Lookup("gh"), -1);
  store_.Toggle("cd", 4);              // in place: still works
  EXPECT_EQ(store_.Lookup("cd"), 0);
  store_.Unload();
  EXPECT_EQ(FileBytes(kFreqFile), file);
}

// Records "\n" code " " digit with distinct codes of three to nine letters
// (the record's number in three letters, then up to six more), until the
// text has at least bytes bytes.
std::string ManyRecords(size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) {
    std::string code = {char('a' + i / 676 % 26), char('a' + i / 26 % 26), char('a' + i % 26)};
    code += std::string(size_t(i % 7), 'k');
    text += "\n" + code + " " + char('1' + i % 9);
  }
  return text;
}

struct BigFileCase {
  const char* what;
  std::string file;
  int32_t length;                 // the text loaded
  std::vector<std::string> torn;  // codes whose records lie across the buffer's end
  bool saved;                     // unloading writes the changed text back
};

TEST_F(FreqStoreTest, FileBeyondTheBufferLoadsWholeRecordsAndIsNeverCut) {
  const std::string many = ManyRecords(45000);
  const size_t lastLf = many.rfind('\n', kFreqBufferBytes - 1);
  const std::string straddling = many.substr(lastLf + 1, many.find(' ', lastLf) - lastLf - 1);
  std::string fullText = ManyRecords(kFreqBufferBytes - 20);  // 40959 bytes with filler on the last record
  fullText += std::string(kFreqBufferBytes - 1 - fullText.size(), 'q');
  const BigFileCase cases[] = {
      {"records beyond the buffer", many + Nul(), int32_t(lastLf), {straddling}, false},
      {"records beyond the buffer, no NUL", many, int32_t(lastLf), {straddling}, false},
      {"text filling the buffer exactly, no NUL", fullText + "q", int32_t(fullText.rfind('\n')), {}, false},
      {"one line beyond the buffer", "\n" + std::string(kFreqBufferBytes + 10, 'x') + " 1", 0, {}, false},
      // What a full store writes itself: its text and the NUL fill 40960 bytes.
      {"a full store's own file", fullText + Nul(), kFreqBufferBytes - 1, {}, true},
  };
  for (const BigFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoadFile(c.file);
    EXPECT_EQ(store_.length, c.length);
    EXPECT_EQ(store_.buffer[kFreqBufferBytes - 1], '\0');
    for (const std::string& code : c.torn) EXPECT_EQ(store_.Lookup(code.c_str()), -1) << code;
    // The first record, when loaded, answers and takes a new choice.
    if (c.length > 0) {
      const std::string first = c.file.substr(1, c.file.find(' ') - 1);
      const int digit = c.file[first.size() + 2] - '0';
      EXPECT_EQ(store_.Lookup(first.c_str()), digit);
      store_.Toggle(first.c_str(), digit == 9 ? 8 : digit + 1);
      EXPECT_EQ(store_.Lookup(first.c_str()), digit == 9 ? 8 : digit + 1);
    }
    store_.Unload();
    const std::string after = FileBytes(kFreqFile);
    if (c.saved) {
      EXPECT_EQ(after.size(), c.file.size());
      EXPECT_NE(after, c.file);
      EXPECT_EQ(after.back(), '\0');
    } else {
      EXPECT_EQ(after, c.file);
    }
  }
}

TEST_F(FreqStoreTest, NewRecordFitsExactlyOrIsRefused) {
  struct Case {
    int textBytes;
    bool fits;
  };
  // "\nab 1" is 5 bytes; text plus NUL must stay within the buffer.
  const Case cases[] = {{kFreqBufferBytes - 1 - 5, true}, {kFreqBufferBytes - 1 - 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textBytes);
    std::string text = "\nq 1" + std::string(size_t(c.textBytes - 4), 'z');
    LoadFile(text + Nul());
    ASSERT_EQ(store_.length, c.textBytes);
    store_.Toggle("ab", 1);
    EXPECT_EQ(store_.Lookup("ab"), c.fits ? 1 : -1);
    EXPECT_EQ(store_.length, c.fits ? kFreqBufferBytes - 1 : c.textBytes);
    EXPECT_EQ(store_.buffer[kFreqBufferBytes - 1], '\0');
    store_.Unload();
    EXPECT_EQ(FileBytes(kFreqFile), (c.fits ? text + "\nab 1" : text) + Nul());
  }
}

TEST_F(FreqStoreTest, SaveReplacesTheWholeFileAndLeavesNoTemporary) {
  LoadFile("\nab 1" + Nul() + "bytes after the text");
  store_.Toggle("cd", 2);
  store_.Unload();
  EXPECT_EQ(FileBytes(kFreqFile), "\nab 1\ncd 2" + Nul());
  EXPECT_EQ(KindOf(kFreqTemp), Kind::kNone);
}

TEST_F(FreqStoreTest, SaveThatCannotWriteTheTemporaryKeepsTheOldFile) {
  LoadFile("\nab 1" + Nul());
  store_.Toggle("cd", 2);
  ASSERT_TRUE(MakeFolder(kFreqTemp));
  store_.Unload();
  EXPECT_EQ(FileBytes(kFreqFile), "\nab 1" + Nul());
  EXPECT_EQ(KindOf(kFreqTemp), Kind::kFolder);
}

TEST_F(FreqStoreTest, SaveThatCannotReplaceRemovesTheTemporary) {
  LoadFile("\nab 1" + Nul());
  store_.Toggle("cd", 2);
  RemoveDeviceFile(kFreqFile);
  ASSERT_TRUE(MakeFolder(kFreqFile));  // nothing can be moved onto it
  store_.Unload();
  EXPECT_EQ(KindOf(kFreqFile), Kind::kFolder);
  EXPECT_EQ(KindOf(kFreqTemp), Kind::kNone);
}

struct HostileCase {
  const char* what;
  std::string file;
  const char* code;
  int before;         // lookup after loading
  int after;          // lookup after toggling the code with 1
  std::string saved;  // the file after unloading
};

TEST_F(FreqStoreTest, DamagedFilesNeverOverflowAndKeepOtherRecords) {
  const std::string code20 = "abcdefghijklmnopqrst";
  const std::string code15 = "abcdefghijklmno";
  const HostileCase cases[] = {
      {"no NUL at the end", "\nab 1\ncd 2", "cd", 2, 1, "\nab 1\ncd 1" + Nul()},
      {"only NULs", std::string(64, '\0'), "ab", -1, 1, "\nab 1" + Nul()},
      {"garbage, a record after a NUL", "\xff\xfe\x01 ab" + Nul() + "\nab 9", "ab", -1, 1,
       "\xff\xfe\x01 ab\nab 1" + Nul()},
      {"20-letter code on file", "\n" + code20 + " 3", code20.c_str(), -1, 1,
       "\n" + code20 + " 3\n" + code15 + " 1" + Nul()},
      {"digit that is not a digit", "\nab x\ncd 2", "ab", -1, 1, "\nab x\ncd 2\nab 1" + Nul()},
      {"key followed by the next record", "\nab \ncd 2", "ab", -1, 1, "\nab \ncd 2\nab 1" + Nul()},
      {"key at the end without digit", "\nab ", "ab", -1, 1, "\nab \nab 1" + Nul()},
      {"byte above 0x7F as digit", "\nab \xb9", "ab", -1, 1, "\nab \xb9\nab 1" + Nul()},
      {"the same code twice", "\nab 1\nab 2", "ab", 1, 0, "\nab 0\nab 2" + Nul()},
      {"a blank inside a record", "\na b 1\nb 2", "b", 2, 1, "\na b 1\nb 1" + Nul()},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoadFile(c.file);
    EXPECT_EQ(store_.Lookup(c.code), c.before);
    store_.Toggle(c.code, 1);
    EXPECT_EQ(store_.Lookup(c.code), c.after);
    store_.Unload();
    EXPECT_EQ(FileBytes(kFreqFile), c.saved);
  }
}

// Every record of a full store answers with its own digit and takes its
// own toggle, whatever codes share a place in the store's index.
TEST_F(FreqStoreTest, EveryRecordOfAFullStoreIsFound) {
  const std::string text = ManyRecords(kFreqBufferBytes - 40);
  LoadFile(text + Nul());
  std::vector<std::pair<std::string, int>> records;
  for (size_t lf = 0; lf < text.size(); lf = text.find('\n', lf + 1)) {
    size_t blank = text.find(' ', lf);
    records.push_back({text.substr(lf + 1, blank - lf - 1), text[blank + 1] - '0'});
  }
  ASSERT_GT(records.size(), 4000u);
  for (const auto& r : records) ASSERT_EQ(store_.Lookup(r.first.c_str()), r.second) << r.first;
  for (const auto& r : records) store_.Toggle(r.first.c_str(), r.second);
  for (const auto& r : records) ASSERT_EQ(store_.Lookup(r.first.c_str()), 0) << r.first;
  store_.Toggle("newcode", 3);
  EXPECT_EQ(store_.Lookup("newcode"), 3);
  EXPECT_EQ(store_.Lookup("newcod"), -1);
}

TEST_F(FreqStoreTest, LongCodesAreCutToFifteenLetters) {
  store_.Load();
  store_.Toggle("abcdefghijklmnopqrstuvwxyz", 4);
  EXPECT_EQ(Text(store_), "\nabcdefghijklmno 4");
  EXPECT_EQ(store_.Lookup("abcdefghijklmno"), 4);
  EXPECT_EQ(store_.Lookup("abcdefghijklmnoxyz"), 4);
  EXPECT_EQ(store_.Lookup("abcdefghijklmn"), -1);
}

// The preference step and the selection as the engine runs them, on the
// module's own list and store.
class FreqPreferenceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RemoveDeviceFile(kFreqFile);
    RemoveDeviceFile(kFreqTemp);
  }
  std::vector<std::string> Show(const char* code) {
    Lookup(code);
    int32_t first = FreqStore.Lookup(code);
    if (first != -1) CandidateList.SwapWithFirst(first);
    return Candidates();
  }
};

TEST_F(FreqPreferenceTest, SelectionsMoveTheFirstCandidateAndBack) {
  InstallLines({"abcd x", "abcd y", "abcd z"});
  FreqStore.Load();
  struct Step {
    std::vector<std::string> shown;
    int selected;  // index on the page
    int recordAfter;
  };
  const Step steps[] = {
      {{"x", "y", "z"}, 2, 2},
      {{"z", "y", "x"}, 0, 2},  // index 0 never records
      {{"z", "y", "x"}, 1, 1},
      {{"y", "x", "z"}, 1, 0},  // the same index again clears
      {{"x", "y", "z"}, -1, 0},
  };
  int n = 1;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    EXPECT_EQ(Show("abcd"), s.shown);
    if (s.selected >= 1) FreqStore.Toggle("abcd", s.selected);
    EXPECT_EQ(FreqStore.Lookup("abcd"), s.recordAfter);
  }
  UnloadEngineModule();
  EXPECT_EQ(FileBytes(kFreqFile), "\nabcd 0" + Nul());
}

}  // namespace
