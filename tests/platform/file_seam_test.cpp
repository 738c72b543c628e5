// The platform's file replacement as the frequency save uses it: the new
// file takes the old one's place in one step, and a replacement that fails
// leaves the old file whole. The same cases run natively and under Wine.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "tests/support/device_files.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

const char16_t kTarget[] = u"\\Windows\\seam_target.txt";
const char16_t kSource[] = u"\\Windows\\seam_source.txt";

class FileReplaceTest : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    RemoveDeviceFile(kTarget);
    RemoveDeviceFile(kSource);
  }
  void TearDown() override {
    RemoveDeviceFile(kTarget);
    RemoveDeviceFile(kSource);
    DeviceTest::TearDown();
  }
  static std::string Bytes(const char16_t* path) {
    std::string bytes;
    return ReadDeviceFile(path, &bytes) ? bytes : std::string("(none)");
  }
};

TEST_F(FileReplaceTest, AnExistingFileIsReplacedAndTheSourceIsGone) {
  ASSERT_TRUE(WriteDeviceFile(kTarget, "old text, longer than the new"));
  ASSERT_TRUE(WriteDeviceFile(kSource, "new"));
  EXPECT_TRUE(ReplaceFileAtomically(kSource, kTarget));
  EXPECT_EQ(Bytes(kTarget), "new");
  EXPECT_FALSE(DeviceFileExists(kSource));
}

TEST_F(FileReplaceTest, AMissingTargetIsCreated) {
  ASSERT_TRUE(WriteDeviceFile(kSource, "first"));
  EXPECT_TRUE(ReplaceFileAtomically(kSource, kTarget));
  EXPECT_EQ(Bytes(kTarget), "first");
  EXPECT_FALSE(DeviceFileExists(kSource));
}

TEST_F(FileReplaceTest, AMissingSourceFailsAndTheTargetStaysWhole) {
  ASSERT_TRUE(WriteDeviceFile(kTarget, "kept"));
  EXPECT_FALSE(ReplaceFileAtomically(kSource, kTarget));
  EXPECT_EQ(Bytes(kTarget), "kept");
}

#if defined(_WIN32)
// A reader that shares the file for reading only: the device, like the
// desktop, refuses to delete or replace it.
TEST_F(FileReplaceTest, ATargetThatIsHeldOpenStaysWholeAndTheSourceStays) {
  ASSERT_TRUE(WriteDeviceFile(kTarget, "held"));
  ASSERT_TRUE(WriteDeviceFile(kSource, "new"));
  HANDLE reader = CreateFileW(reinterpret_cast<const wchar_t*>(kTarget), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(ReplaceFileAtomically(kSource, kTarget));
  CloseHandle(reader);
  EXPECT_EQ(Bytes(kTarget), "held");
  EXPECT_EQ(Bytes(kSource), "new") << "the caller removes what it wrote";
}
#endif

}  // namespace
