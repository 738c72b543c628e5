// The stand-in input panel library as TekaCE sees it: coredll.dll, found next
// to the program, exporting the panel functions under their plain names; its
// built-in panel; and the handlers that the simulated device installs.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "platform/device/sip_standin.h"

namespace {

// Exercises the panel functions first with the library's built-in behaviour and then with
// recording handlers in their place. Installed handlers belong to the library and outlast a test,
// so the fixture removes them after each one, and the built-in tests depend on that. The recording
// handlers write to one shared record, which a test must reset before it installs them. Their
// results and flags differ from the built-in ones, so a result shows who answered.
class SipStandInTest : public ::testing::Test {
 protected:
  void TearDown() override { SipStandInSetHandlers(nullptr); }
};

TEST_F(SipStandInTest, LoadedAsCoredllWithPlainExportNames) {
  // GetModuleHandleW finds only modules that are already loaded, so success shows that the
  // program's own import brought the library in.
  HMODULE core = GetModuleHandleW(L"coredll.dll");
  ASSERT_NE(core, nullptr) << "the program's import of coredll.dll did not load it";
  for (const char* name : {"SipShowIM", "SipGetInfo", "SipSetInfo", "SipStandInSetHandlers"})
    EXPECT_NE(GetProcAddress(core, name), nullptr) << name;
  // These are the decorated stdcall forms, where @4 gives the bytes of arguments. They must not be
  // exported.
  EXPECT_EQ(GetProcAddress(core, "SipShowIM@4"), nullptr);
  EXPECT_EQ(GetProcAddress(core, "_SipShowIM@4"), nullptr);
}

TEST_F(SipStandInTest, BuiltInGetInfoAcceptsOnlyTheRecordSize) {
  // 47 and 49 lie on either side of the accepted 48, which rules out a mere minimum or maximum
  // check.
  for (DWORD size : {0u, 40u, 47u, 49u, 96u}) {
    SIPINFO info = {};
    info.cbSize = size;
    // Clearing the error first ensures that the code read below comes from this call.
    SetLastError(0);
    EXPECT_FALSE(SipGetInfo(&info)) << "cbSize " << size;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "cbSize " << size;
    EXPECT_EQ(info.fdwFlags, 0u) << "the record was filled for cbSize " << size;
  }
  EXPECT_FALSE(SipGetInfo(nullptr));
}

TEST_F(SipStandInTest, BuiltInPanelIsDockedAtTheBottomOfA240By320Screen) {
  SIPINFO info;
  // The filler makes the zero and null checks below meaningful, since a field left unwritten would
  // still hold 0xCD bytes.
  std::memset(&info, 0xCD, sizeof info);
  // Two rectangles of 16 bytes and four 4-byte fields, the pointer among them, make 48.
  info.cbSize = 48;
  ASSERT_TRUE(SipGetInfo(&info));
  EXPECT_EQ(info.cbSize, 48u);
  EXPECT_EQ(info.fdwFlags, SIPF_ON | SIPF_DOCKED);
  EXPECT_EQ(info.rcSipRect.left, 0);
  // The panel covers rows 240 to 319, 80 in all, and the visible desktop ends exactly where it
  // starts.
  EXPECT_EQ(info.rcSipRect.top, 240);
  EXPECT_EQ(info.rcSipRect.right, 240);
  EXPECT_EQ(info.rcSipRect.bottom, 320);
  EXPECT_EQ(info.rcVisibleDesktop.left, 0);
  EXPECT_EQ(info.rcVisibleDesktop.top, 0);
  EXPECT_EQ(info.rcVisibleDesktop.right, 240);
  EXPECT_EQ(info.rcVisibleDesktop.bottom, 240);
  EXPECT_EQ(info.dwImDataSize, 0u);
  EXPECT_EQ(info.pvImData, nullptr);

  EXPECT_TRUE(SipShowIM(SIPF_OFF));
  EXPECT_TRUE(SipShowIM(SIPF_ON));
  info.fdwFlags = 0;
  EXPECT_TRUE(SipSetInfo(&info));
}

// What the installed handlers saw.
struct Calls {
  int showIm = 0, getInfo = 0, setInfo = 0;
  // SIPF_OFF is 0, so the initial value must be something else to tell a recorded flag from no
  // call.
  DWORD showFlags = 0xFFFFFFFF;
  SIPINFO* getRecord = nullptr;
  SIPINFO* setRecord = nullptr;
} Seen;

BOOL WINAPI RecordShowIm(DWORD flags) {
  ++Seen.showIm;
  Seen.showFlags = flags;
  return FALSE;  // distinguishable from the built-in TRUE
}
BOOL WINAPI RecordGetInfo(SIPINFO* info) {
  ++Seen.getInfo;
  Seen.getRecord = info;
  // Differs from the built-in SIPF_ON | SIPF_DOCKED, so the flags show which side filled the
  // record.
  info->fdwFlags = 0x77;
  return TRUE;
}
BOOL WINAPI RecordSetInfo(SIPINFO* info) {
  ++Seen.setInfo;
  Seen.setRecord = info;
  return FALSE;
}

TEST_F(SipStandInTest, InstalledHandlersReceiveEveryCallAndGiveItsResult) {
  Seen = Calls();
  SipStandInHandlers handlers = {RecordShowIm, RecordGetInfo, RecordSetInfo};
  SipStandInSetHandlers(&handlers);
  handlers = SipStandInHandlers{nullptr, nullptr, nullptr};  // the library keeps its own copy

  EXPECT_FALSE(SipShowIM(SIPF_OFF));
  EXPECT_EQ(Seen.showIm, 1);
  EXPECT_EQ(Seen.showFlags, SIPF_OFF);

  SIPINFO info = {};
  info.cbSize = 12;  // the handler, not the built-in check, decides
  EXPECT_TRUE(SipGetInfo(&info));
  EXPECT_EQ(Seen.getInfo, 1);
  // The same address means that the handler works on the caller's record, not on a copy.
  EXPECT_EQ(Seen.getRecord, &info);
  EXPECT_EQ(info.fdwFlags, 0x77u);

  EXPECT_FALSE(SipSetInfo(&info));
  EXPECT_EQ(Seen.setInfo, 1);
  EXPECT_EQ(Seen.setRecord, &info);
}

TEST_F(SipStandInTest, MissingHandlerKeepsTheBuiltInAndNullRemovesAll) {
  Seen = Calls();
  SipStandInHandlers onlyGetInfo = {nullptr, RecordGetInfo, nullptr};
  SipStandInSetHandlers(&onlyGetInfo);
  EXPECT_TRUE(SipShowIM(SIPF_ON));
  SIPINFO info = {};
  info.cbSize = 48;
  EXPECT_TRUE(SipSetInfo(&info));
  EXPECT_EQ(Seen.showIm + Seen.setInfo, 0);
  EXPECT_TRUE(SipGetInfo(&info));
  EXPECT_EQ(Seen.getInfo, 1);

  SipStandInSetHandlers(nullptr);
  // The recording handler accepts any size, so a refusal of 47 shows that the built-in check is
  // back.
  info.cbSize = 47;
  EXPECT_FALSE(SipGetInfo(&info));
  info.cbSize = 48;
  EXPECT_TRUE(SipGetInfo(&info));
  EXPECT_EQ(info.fdwFlags, SIPF_ON | SIPF_DOCKED);
  EXPECT_EQ(Seen.getInfo, 1);
}

}  // namespace
