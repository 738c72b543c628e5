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

TEST_F(FreqStoreTest, LongFileLoadsOnlyWhatFitsAndFullStoreRefusesNewCodes) {
  LoadFile(FullText() + "\nef 5" + Nul());
  EXPECT_EQ(store_.length, kFreqBufferBytes - 1);
  EXPECT_EQ(store_.Lookup("ab"), 3);
  EXPECT_EQ(store_.Lookup("cd"), 4);
  EXPECT_EQ(store_.Lookup("ef"), -1);  // beyond what was loaded
  store_.Toggle("gh", 1);              // no room: refused
  EXPECT_EQ(store_.Lookup("gh"), -1);
  store_.Toggle("cd", 4);              // in place: still works
  EXPECT_EQ(store_.Lookup("cd"), 0);
  store_.Unload();
  std::string expected = FullText();
  expected.back() = '0';
  EXPECT_EQ(FileBytes(kFreqFile), expected + Nul());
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
