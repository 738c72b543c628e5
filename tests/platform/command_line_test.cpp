// The device binaries' entry reads a program's arguments from its command
// line: the device gives the arguments only, the desktop the program first.
#include <gtest/gtest.h>

#include <string>

#include "platform/device/runtime/runtime.h"

namespace {

TEST(CommandLineArgumentsTest, TheProgramItselfIsSkippedOnlyWhenItComesFirst) {
  const wchar_t kModule[] = L"C:\\Program Files\\Teka\\TekaReg.exe";
  const struct {
    const wchar_t* line;
    const wchar_t* arguments;
  } cases[] = {
      {L"", L""},
      {L"C:\\Teka\\TekaReg.exe", L""},                          // a path without blanks, unquoted
      {L"\"C:\\Program Files\\Teka\\TekaReg.exe\" /q", L"/q"},  // quoted, with an argument
      {L"TekaReg.exe  /q /x", L"/q /x"},                        // blanks after the name go
      {L"tekareg /q", L"/q"},                                    // any case, no extension
      {L"\\Windows\\duloce.htm", L"\\Windows\\duloce.htm"},      // the device: arguments only
      {L"TekaRegister.exe /q", L"TekaRegister.exe /q"},          // another program's name is an argument
      {L"\"unterminated TekaReg.exe", L"\"unterminated TekaReg.exe"},
      {L"\"TekaReg.exe", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::wstring(CommandLineArguments(c.line, kModule)), c.arguments) << c.line;
  }
}

TEST(CommandLineArgumentsTest, WithoutALineOrAModuleNameNothingIsSkipped) {
  EXPECT_EQ(std::wstring(CommandLineArguments(nullptr, L"TekaReg.exe")), L"");
  EXPECT_EQ(std::wstring(CommandLineArguments(L"TekaReg.exe /q", nullptr)), L"TekaReg.exe /q");
  EXPECT_EQ(std::wstring(CommandLineArguments(L"TekaReg.exe /q", L"")), L"TekaReg.exe /q");
}

}  // namespace
