// The key messages the simulated host gives the application for the input
// method's SendVirtualKey, SendCharEvents and SendString.
#include "device/key_messages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Expected {
  UINT message;
  WPARAM wParam;
};

std::vector<Expected> Shape(const KeyMessage* keys, int count) {
  std::vector<Expected> out;
  for (int i = 0; i < count; ++i) out.push_back({keys[i].message, keys[i].wParam});
  return out;
}

bool operator==(const Expected& a, const Expected& b) { return a.message == b.message && a.wParam == b.wParam; }

struct VirtualKeyCase {
  BYTE vk;
  DWORD flags;
  std::vector<Expected> want;
};

TEST(KeyMessagesTest, VirtualKeysGiveKeyDownWithTheirCharacterOrKeyUp) {
  const VirtualKeyCase cases[] = {
      {VK_BACK, 4, {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}}},
      {VK_RETURN, 4, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}},
      {VK_TAB, 4, {{WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9}}},
      {VK_LEFT, 4, {{WM_KEYDOWN, VK_LEFT}}},
      {VK_CONTROL, 4, {{WM_KEYDOWN, VK_CONTROL}}},
      {0xDE, 4, {{WM_KEYDOWN, 0xDE}, {WM_CHAR, L'\''}}},
      {'A', 4, {{WM_KEYDOWN, 'A'}, {WM_CHAR, L'a'}}},
      {VK_BACK, 2, {{WM_KEYUP, VK_BACK}}},
      {0, 2, {{WM_KEYUP, 0}}},
  };
  for (const VirtualKeyCase& c : cases) {
    KeyMessage keys[4];
    int n = KeyMessagesForVirtualKey(c.vk, c.flags, keys, 4);
    EXPECT_EQ(Shape(keys, n), c.want) << "vk " << int(c.vk) << " flags " << c.flags;
    for (int i = 0; i < n; ++i) {
      MSG m = {nullptr, keys[i].message, keys[i].wParam, keys[i].lParam, 0, {0, 0}};
      EXPECT_TRUE(IsHostMadeKey(m));
    }
  }
}

TEST(KeyMessagesTest, KeyUpParamHasTheReleaseBits) {
  KeyMessage keys[2];
  ASSERT_EQ(KeyMessagesForVirtualKey(VK_RETURN, 2, keys, 2), 1);
  EXPECT_NE(keys[0].lParam & (LPARAM(1) << 30), 0);
  EXPECT_NE(static_cast<unsigned long>(keys[0].lParam) & 0x80000000ul, 0ul);
}

TEST(KeyMessagesTest, CharEventsOfTheSoftEnterUpAndTabKeys) {
  UINT enter = 13, none = 0xFFFFFFFF, tab = 9;
  KeyMessage keys[8];
  int n = KeyMessagesForCharEvents(VK_RETURN, 0x80, 1, &enter, keys, 8);
  EXPECT_EQ(Shape(keys, n), (std::vector<Expected>{{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}}));
  n = KeyMessagesForCharEvents(VK_RETURN, 0x10000, 1, &enter, keys, 8);
  EXPECT_EQ(Shape(keys, n), (std::vector<Expected>{{WM_KEYUP, VK_RETURN}}));
  n = KeyMessagesForCharEvents(VK_UP, 0x10080, 1, &none, keys, 8);
  EXPECT_EQ(Shape(keys, n), (std::vector<Expected>{{WM_KEYDOWN, VK_UP}}));
  n = KeyMessagesForCharEvents(VK_TAB, 0x80, 1, &tab, keys, 8);
  EXPECT_EQ(Shape(keys, n), (std::vector<Expected>{{WM_KEYDOWN, VK_TAB}, {WM_CHAR, 9}}));
  // A press whose character word says "none" gives no WM_CHAR even without the flag.
  n = KeyMessagesForCharEvents(VK_DOWN, 0x80, 1, &none, keys, 8);
  EXPECT_EQ(Shape(keys, n), (std::vector<Expected>{{WM_KEYDOWN, VK_DOWN}}));
}

TEST(KeyMessagesTest, CharEventsAreBoundedByCountArraysAndCapacity) {
  UINT chars[40];
  for (UINT& c : chars) c = L'x';
  KeyMessage keys[64];
  EXPECT_EQ(KeyMessagesForCharEvents('X', 0x80, 40, chars, keys, 64), 1 + 16);
  EXPECT_EQ(KeyMessagesForCharEvents('X', 0x80, 3, nullptr, keys, 64), 1);
  EXPECT_EQ(KeyMessagesForCharEvents('X', 0x80, 3, chars, keys, 2), 2);
  EXPECT_EQ(KeyMessagesForCharEvents('X', 0x80, 3, chars, keys, 0), 0);
}

TEST(KeyMessagesTest, StringsBecomeOneCharacterEachUpToTerminatorOrCapacity) {
  KeyMessage keys[8];
  int n = CharMessagesForString(L"你好", 2, keys, 8);
  EXPECT_EQ(Shape(keys, n), (std::vector<Expected>{{WM_CHAR, L'你'}, {WM_CHAR, L'好'}}));
  EXPECT_EQ(CharMessagesForString(L"ab\0cd", 5, keys, 8), 2);
  EXPECT_EQ(CharMessagesForString(L"abcdefghij", 10, keys, 8), 8);
  EXPECT_EQ(CharMessagesForString(nullptr, 3, keys, 8), 0);
}

TEST(KeyMessagesTest, RealKeyboardMessagesAreNotHostMade) {
  MSG real = {nullptr, WM_KEYDOWN, 'A', 0x001E0001, 0, {0, 0}};
  EXPECT_FALSE(IsHostMadeKey(real));
  MSG paint = {nullptr, WM_PAINT, 0, kHostMadeKey, 0, {0, 0}};
  EXPECT_FALSE(IsHostMadeKey(paint));
}

}  // namespace

// The soft Enter, Up and Down press at the stylus press and again, as
// character events, at the release: the application sees one press.
TEST(KeyMessagesTest, HeldKeyIsNotPressedTwice) {
  struct Event {
    bool virtualKey;  // SendVirtualKey, else SendCharEvents
    UINT vk;
    UINT flags;
    bool delivered;
  };
  const Event soft[] = {
      {true, VK_RETURN, 4, true},         // press: key-down and its character
      {false, VK_RETURN, 0x80, false},    // release: the same press again is dropped
      {false, VK_RETURN, 0x10000, true},  // and the key-up goes through
      {true, VK_UP, 4, true},
      {false, VK_UP, 0x10080, false},
      {false, VK_UP, 0x10000, true},
      {false, VK_TAB, 0x80, true},  // Tab sends nothing at the press: its release types it
      {false, VK_TAB, 0x10000, true},
      {true, VK_RETURN, 4, true},  // hardware Enter: presses only, each one counts
      {true, VK_RETURN, 4, true},
      {false, VK_RETURN, 0x80, false},
      {false, VK_RETURN, 0x10000, true},
      {false, VK_RETURN, 0x80, true},  // a press after the release is new
  };
  CHeldKeys held;
  for (const Event& e : soft) {
    bool delivered = true;
    if (e.virtualKey) {
      held.OnVirtualKey(BYTE(e.vk), e.flags);
    } else {
      delivered = held.OnCharEvents(e.vk, e.flags);
    }
    EXPECT_EQ(delivered, e.delivered) << e.vk << " " << e.flags;
  }
}
