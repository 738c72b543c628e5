// The engine on ARM from a Windows CE image of the ARM device build
// (TekaProbe, tests/ce_arm/probe_engine.cpp), mapped by the test's own loader
// at a base other than its preferred one: the relocations, the imports, the
// entry point with the static constructors and the exports all have to work
// for it to type. Its rows, spellings and committed texts must equal those of
// the engine built for this ARM Linux build on the same keys (the fixed
// session and a table of key scripts), with the same signedness of char.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ime/engine/association.h"
#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "ime/settings/options.h"
#include "platform/posix/device_root.h"
#include "platform/posix/fake_bar.h"
#include "platform/posix/fake_registry.h"
#include "platform/text_converter.h"
#include "platform/utf8.h"
#include "tests/ce_loader/ce_loader.h"
#include "tests/ce_loader/device_functions.h"
#include "tools/bench/fixed_session.h"

namespace {

struct Step {
  std::string row, code, committed;
  bool operator==(const Step& o) const { return row == o.row && code == o.code && committed == o.committed; }
};

std::string Folder(const char* tag) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/" + tag + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  return mkdtemp(buffer.data()) != nullptr ? std::string(buffer.data()) : std::string();
}

// root/Windows holding every file of the default dictionary.
bool InstallDictionary(const std::string& root) {
  if (mkdir((root + "/Windows").c_str(), 0755) != 0) return false;
  DIR* dir = opendir(TEKA_DEFAULT_DICT);
  if (dir == nullptr) return false;
  int copied = 0;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    const std::string from = std::string(TEKA_DEFAULT_DICT) + "/" + name;
    struct stat s;
    if (stat(from.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) continue;
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(root + "/Windows/" + name, std::ios::binary);
    out << in.rdbuf();
    ++copied;
  }
  closedir(dir);
  return copied > 0;
}

std::vector<int32_t> Keys(const char* script) {
  std::vector<int32_t> keys;
  for (const char* p = script; *p; ++p) keys.push_back(FixedSessionKeyCode(*p));
  return keys;
}

// The engine of this build, opened as the panel opens it, on an empty registry.
std::vector<Step> NativeSteps(const std::vector<int32_t>& keys) {
  const std::string root = Folder("ce-loader-native");
  EXPECT_TRUE(InstallDictionary(root));
  SetDeviceRoot(root);
  FakeRegistryReset();
  LoadEngineModule();
  CTextConverter converter;
  converter.Create();
  converter.SetCodePage(936);
  ActiveConverter = &converter;
  ResetFakeBar();
  SetCandidateLineWindow(FakeBarWindow());
  ResetEngineState();
  EXPECT_TRUE(OpenCodeTableFiles(u"\\Windows\\Total_MB.txt"));
  ReadEngineOptions();
  std::vector<Step> steps;
  char16_t text[kEngineOutputUnits];
  for (int32_t key : keys) {
    text[0] = 0;
    EngineHandleKey(key, text);
    if (text[0] != 0 && Options.fourChOnly != 0) EngineAfterCommit(text);
    steps.push_back(Step{Utf16ToUtf8(Line.lineText), Engine.codeBuffer, Utf16ToUtf8(text)});
    ClearFakeBarRepaints();
  }
  SetCandidateLineWindow(nullptr);
  ActiveConverter = nullptr;
  UnloadEngineModule();
  converter.Destroy();
  return steps;
}

class CeLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = Folder("ce-loader-image");
    ASSERT_FALSE(root_.empty());
    ASSERT_TRUE(InstallDictionary(root_));
    std::string error;
    ASSERT_TRUE(image_.Load(TEKA_PROBE_IMAGE, DeviceFunctions(root_), &error)) << error;
    ASSERT_EQ(image_.Attach(), 1);
  }
  void TearDown() override { image_.Detach(); }

  template <typename F>
  F Export(const char* name) {
    void* address = image_.Export(name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<F>(address);
  }

  std::vector<Step> ImageSteps(const std::vector<int32_t>& keys) {
    std::vector<Step> steps;
    if (Export<int (*)()>("ProbeOpen")() != 1) return steps;
    auto key = Export<int (*)(int)>("ProbeKey");
    auto row = Export<const char16_t* (*)()>("ProbeRow");
    auto code = Export<const char* (*)()>("ProbeCode");
    auto committed = Export<const char16_t* (*)()>("ProbeCommitted");
    for (int32_t k : keys) {
      key(k);
      steps.push_back(Step{Utf16ToUtf8(row()), code(), Utf16ToUtf8(committed())});
    }
    Export<void (*)()>("ProbeClose")();
    return steps;
  }

  void ExpectSameSteps(const char* script) {
    const std::vector<int32_t> keys = Keys(script);
    const std::vector<Step> image = ImageSteps(keys);
    const std::vector<Step> native = NativeSteps(keys);
    ASSERT_EQ(image.size(), keys.size()) << "the image's engine did not open";
    ASSERT_EQ(native.size(), keys.size());
    int rows = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(image[i].row, native[i].row) << script << " key " << i;
      EXPECT_EQ(image[i].code, native[i].code) << script << " key " << i;
      EXPECT_EQ(image[i].committed, native[i].committed) << script << " key " << i;
      if (!native[i].row.empty()) ++rows;
    }
    EXPECT_GT(rows, 0) << script << ": no key showed candidates";
  }

  std::string root_;
  CeImage image_;
};

TEST_F(CeLoaderTest, MapsAwayFromItsBaseRelocatesBindsAndConstructs) {
  EXPECT_NE(reinterpret_cast<uintptr_t>(image_.base), image_.preferredBase);
  EXPECT_GT(image_.relocationsApplied, 100);
  // The image imports what the engine calls on the device, under the device's names.
  const std::vector<std::string>& bound = image_.importsBound;
  for (const char* name : {"coredll.dll!CreateFileW", "coredll.dll!ReadFile", "coredll.dll!MultiByteToWideChar",
                           "coredll.dll!malloc", "ole32.dll!CoCreateInstance"}) {
    EXPECT_NE(std::find(bound.begin(), bound.end(), name), bound.end()) << name;
  }
  EXPECT_EQ(Export<int (*)()>("ProbeConstructed")(), 0x7E4A);
  EXPECT_EQ(image_.Export("NoSuchExport"), nullptr);
}

TEST_F(CeLoaderTest, TypesTheFixedSessionAsTheEngineOfThisBuild) { ExpectSameSteps(kFixedSession); }

TEST_F(CeLoaderTest, TypesEachScriptAsTheEngineOfThisBuild) {
  static const char* const kScripts[] = {
      "nihao ",                 // a word, committed with the blank
      "zhongguo2",              // a digit picks the second candidate
      "shi==-3",                // pages forward and back, then picks
      "women<<<<<ta ",          // backspaces down to nothing and a new word
      "zhuang>>^4",             // moves through the row
      "xian;",                  // the semicolon picks the second candidate
      "ab!qu~",                 // Enter sends the letters, Escape clears
      "woaini 1 hao de ",       // follow-on words after commits
      "zzzzzz ",                // letters that spell nothing
      "lianxi shijian shuxue ", // three words in a row
  };
  for (const char* script : kScripts) ExpectSameSteps(script);
}

}  // namespace
