// The device binaries' own runtime, in a library and a program of the tests
// built as the product's are: static objects exist from before DllMain's
// attach until after its detach, destroyed in reverse; a program's wWinMain
// gets its arguments without its own name, and its result is the exit code.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

std::wstring Beside(const wchar_t* name) {
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  std::wstring path(own);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

std::string ReadText(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(none)";
  char bytes[512];
  DWORD got = 0;
  ReadFile(file, bytes, sizeof bytes, &got, nullptr);
  CloseHandle(file);
  return std::string(bytes, got);
}

TEST(DeviceRuntimeTest, ALibrarysStaticObjectsBracketItsDllMain) {
  HMODULE probe = LoadLibraryW(Beside(L"runtime_probe_library.dll").c_str());
  ASSERT_NE(probe, nullptr) << GetLastError();
  auto events = reinterpret_cast<const char* (*)()>(reinterpret_cast<void*>(GetProcAddress(probe, "ProbeEvents")));
  auto setSink = reinterpret_cast<void (*)(char*)>(reinterpret_cast<void*>(GetProcAddress(probe, "ProbeSetSink")));
  auto allocate = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(probe, "ProbeAllocate")));
  ASSERT_NE(events, nullptr);
  ASSERT_NE(setSink, nullptr);
  ASSERT_NE(allocate, nullptr);
  EXPECT_EQ(std::string(events()), "construct A;construct B;attach;");
  EXPECT_EQ(allocate(), 1);
  char sink[256] = {};
  setSink(sink);
  ASSERT_TRUE(FreeLibrary(probe));
  EXPECT_EQ(std::string(sink), "detach;destroy B;destroy A;");
}

TEST(DeviceRuntimeTest, AProgramGetsItsArgumentsAndItsResultIsTheExitCode) {
  const std::wstring program = Beside(L"runtime_probe_program.exe");
  const struct {
    std::wstring line;
    const char* received;
  } cases[] = {
      {L"\"" + program + L"\" one  two", "one  two"},  // as the desktop starts it
      {L"one two", "one two"},                         // as the device does: arguments only
      {L"\"" + program + L"\"", ""},
  };
  for (const auto& c : cases) {
    DeleteFileW(L"\\Windows\\runtime_probe.txt");
    std::wstring line = c.line;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process))
        << GetLastError();
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 7u) << "the static object was constructed before wWinMain";
    EXPECT_EQ(ReadText(L"\\Windows\\runtime_probe.txt"),
              std::string(c.received) + "|show|own module|no previous");
  }
  DeleteFileW(L"\\Windows\\runtime_probe.txt");
}

}  // namespace
