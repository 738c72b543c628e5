/*
 * Converts fixture text with iconv and gives each test a device root of its own under /tmp. SetUp
 * makes the folder and hands it to the platform layer; TearDown deletes the folder recorded in
 * root_.
 */
#include <iconv.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix/device_root.h"
#include "tests/support/device_files.h"

namespace {

std::string Iconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  // Room for the worst growth: one ASCII byte becomes two in UTF-16LE, and a two-byte unit becomes
  // at most three bytes in UTF-8.
  std::string out(in.size() * 4 + 8, '\0');
  char* inp = const_cast<char*>(in.data());
  size_t inLeft = in.size();
  char* outp = &out[0];
  size_t outLeft = out.size();
  size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (r == size_t(-1)) ADD_FAILURE() << "cannot convert fixture text";
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::string Gbk(const std::string& utf8) { return Iconv("CP936", "UTF-8", utf8); }

std::u16string U16(const std::string& utf8) {
  // Naming the byte order keeps iconv from putting a byte order mark in front.
  std::string bytes = Iconv("UTF-16LE", "UTF-8", utf8);
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
}

std::string Utf8(const std::u16string& text) {
  return Iconv("UTF-8", "UTF-16LE", std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
}

void DeviceTest::SetUp() {
  char pattern[] = "/tmp/teka-device-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root_ = pattern;
  ASSERT_EQ(system(("mkdir -p '" + root_ + "/Windows'").c_str()), 0);
  SetDeviceRoot(root_);
}

void DeviceTest::TearDown() {
  // root_ is still empty when mkdtemp failed, and then nothing is removed. Setting
  // TEKA_KEEP_DEVICE keeps the folder for inspection.
  if (!root_.empty() && getenv("TEKA_KEEP_DEVICE") == nullptr) {
    ASSERT_EQ(system(("rm -rf '" + root_ + "'").c_str()), 0);
  }
}
