// Reading the scripted mode's lines, the names of tap targets and keys, and
// the device program's command line.
#include "device/script.h"

#include <gtest/gtest.h>

#include "device/device_args.h"
#include "device/soft_keys.h"

namespace {

ScriptStep Parse(const wchar_t* line) {
  ScriptStep step;
  wchar_t error[256];
  EXPECT_TRUE(ParseScriptLine(line, 7, &step, error, 256)) << error;
  return step;
}

TEST(ScriptTest, StepsAndTheirArguments) {
  // Blank and comment lines are accepted as steps with an empty name, not refused.
  EXPECT_STREQ(StepName(Parse(L"")), L"");
  EXPECT_STREQ(StepName(Parse(L"   # a comment")), L"");

  ScriptStep tap = Parse(L"tap n");
  EXPECT_STREQ(StepName(tap), L"tap");
  // The index is the soft key's number, the same 46 that FindSoftKey gives for this label.
  EXPECT_EQ(tap.index, 46);
  EXPECT_EQ(tap.line, 7);
  EXPECT_EQ(Parse(L"tap space").index, 56);
  EXPECT_EQ(Parse(L"tap ,").index, 48);

  ScriptStep bar = Parse(L"bar 40 8");
  EXPECT_STREQ(StepName(bar), L"bar");
  EXPECT_EQ(bar.index, -1) << "a point, not a button";
  EXPECT_EQ(bar.x, 40);
  EXPECT_EQ(bar.y, 8);
  // A named button is given by its index, where a pair of numbers leaves the index at -1 and fills
  // x and y.
  ScriptStep mode = Parse(L"bar mode");
  EXPECT_STREQ(StepName(mode), L"bar");
  EXPECT_EQ(mode.index, 0);
  EXPECT_EQ(Parse(L"bar close").index, 4);

  ScriptStep drag = Parse(L"drag-bar -5 -100");
  EXPECT_STREQ(StepName(drag), L"drag-bar");
  EXPECT_EQ(drag.x, -5);
  EXPECT_EQ(drag.y, -100);

  ScriptStep expect = Parse(L"expect 你好，世界。\\nhello\\\\ \\s");
  EXPECT_STREQ(StepName(expect), L"expect");
  EXPECT_STREQ(expect.text, L"你好，世界。\nhello\\  ");
  // Expecting an empty text is valid, while a text step without characters is among the bad lines
  // below.
  EXPECT_STREQ(Parse(L"expect").text, L"");

  ScriptStep text = Parse(L"text ni hao");
  EXPECT_STREQ(StepName(text), L"text");
  EXPECT_STREQ(text.text, L"ni hao");

  ScriptStep options = Parse(L"options on 4ChOnly");
  EXPECT_STREQ(StepName(options), L"options");
  EXPECT_TRUE(options.flag);
  EXPECT_EQ(options.index, 1003);
  EXPECT_EQ(Parse(L"options off curfollow").index, 1010);
  ScriptStep cancel = Parse(L"options cancel");
  EXPECT_STREQ(StepName(cancel), L"options");
  EXPECT_EQ(cancel.index, 0) << "no check box: only Cancel is pressed";
  EXPECT_EQ(Parse(L"options off PartialSelect").index, 1011);
  EXPECT_EQ(Parse(L"options on Sentence").index, 1012);

  EXPECT_EQ(Parse(L"expect-bar home").index, kBarAtHome);
  EXPECT_EQ(Parse(L"expect-bar clear").index, kBarClear);
  ScriptStep at = Parse(L"expect-bar 10 156");
  EXPECT_EQ(at.index, kBarAtPoint);
  EXPECT_EQ(at.y, 156);
  EXPECT_FALSE(Parse(L"expect-panel hidden").flag);
  EXPECT_TRUE(Parse(L"expect-registered yes").flag);
  ScriptStep file = Parse(L"expect-file \\Windows\\TekaCE.dll no");
  EXPECT_STREQ(file.text, L"\\Windows\\TekaCE.dll");
  EXPECT_FALSE(file.flag);
  // The last word is the yes or no and what stands before it is the path. Blanks around the answer
  // are dropped, and %ProgramFiles% is left unexpanded by the parser.
  ScriptStep spaced = Parse(L"expect-file %ProgramFiles%\\Teka\\TekaReg.exe   yes ");
  EXPECT_STREQ(spaced.text, L"%ProgramFiles%\\Teka\\TekaReg.exe");
  EXPECT_TRUE(spaced.flag);
  EXPECT_STREQ(Parse(L"screenshot Z:\\tmp\\a.png").text, L"Z:\\tmp\\a.png");
  EXPECT_STREQ(StepName(Parse(L"wait")), L"wait");
  EXPECT_STREQ(StepName(Parse(L"restart")), L"restart");
}

TEST(ScriptTest, BadLinesAreRefusedWithAReason) {
  // Several of these are near misses of good lines: "tap N" fails although "tap n" works, "bar 40"
  // lacks its y, "text 你好" has characters without a key on the US keyboard, and "expect-file yes"
  // has one word where a path and an answer are needed.
  const wchar_t* bad[] = {
      L"tapp n",          L"tap nosuchkey",     L"tap N",          L"bar 40",        L"bar middle",
      L"drag-bar 1",      L"key ctrl+",         L"key hyper+a",    L"key ab",        L"text 你好",
      L"text",            L"expect bad\\q",     L"expect-bar top", L"expect-panel on",
      L"options maybe 4ChOnly", L"options on Colour", L"screenshot", L"wait now",    L"expect-file x",
      L"expect-file yes", L"options cancel now",
  };
  for (const wchar_t* line : bad) {
    ScriptStep step;
    // The buffer is not initialised, so the check of its first character relies on the parser
    // writing a reason whenever it refuses a line.
    wchar_t error[256];
    EXPECT_FALSE(ParseScriptLine(line, 1, &step, error, 256)) << "accepted a bad line";
    EXPECT_NE(error[0], 0);
  }
}

// Here a letter names a key, so "A" gives no shift. A modifier counts as one only before a plus
// sign: "shift" alone is the key VK_SHIFT with no modifiers.
TEST(ScriptTest, KeyCombinations) {
  struct Case {
    const wchar_t* text;
    uint8_t modifiers;
    uint8_t vk;
  } cases[] = {
      {L"a", 0, 'A'},           {L"A", 0, 'A'},          {L"1", 0, '1'},
      {L";", 0, VK_OEM_1},      {L"'", 0, VK_OEM_7},     {L"ctrl+space", kModCtrl, VK_SPACE},
      {L"shift+2", kModShift, '2'}, {L"shift", 0, VK_SHIFT}, {L"capslock", 0, VK_CAPITAL},
      {L"enter", 0, VK_RETURN}, {L"backspace", 0, VK_BACK}, {L"left", 0, VK_LEFT},
      {L"ctrl+shift+x", kModCtrl | kModShift, 'X'}, {L"=", 0, VK_OEM_PLUS},
  };
  for (const Case& c : cases) {
    KeyCombo combo;
    ASSERT_TRUE(ParseKeyCombo(c.text, &combo));
    EXPECT_EQ(combo.modifiers, c.modifiers);
    EXPECT_EQ(combo.vk, c.vk);
  }
}

TEST(ScriptTest, CharactersOfTheUsKeyboard) {
  KeyCombo combo;
  ASSERT_TRUE(ComboForCharacter(L'n', &combo));
  EXPECT_EQ(combo.vk, 'N');
  EXPECT_EQ(combo.modifiers, 0);
  // Unlike a key name, a character carries its case: N is the key of n with shift held.
  ASSERT_TRUE(ComboForCharacter(L'N', &combo));
  EXPECT_EQ(combo.modifiers, kModShift);
  ASSERT_TRUE(ComboForCharacter(L' ', &combo));
  EXPECT_EQ(combo.vk, VK_SPACE);
  ASSERT_TRUE(ComboForCharacter(L'\\', &combo));
  EXPECT_EQ(combo.vk, VK_OEM_5);
  // Characters that no key of the US keyboard types, and the carriage return, are refused.
  EXPECT_FALSE(ComboForCharacter(L'你', &combo));
  EXPECT_FALSE(ComboForCharacter(L'\r', &combo));
}

TEST(SoftKeysTest, LabelsNamesAndCentres) {
  // Keys are found by label or by name. Enter (51) and Return (39) are different keys, and an
  // unknown or empty name gives -1.
  EXPECT_EQ(FindSoftKey(L"n"), 46);
  EXPECT_EQ(FindSoftKey(L"Shift"), 40);
  EXPECT_EQ(FindSoftKey(L"shift"), 40);
  EXPECT_EQ(FindSoftKey(L"Enter"), 51);
  EXPECT_EQ(FindSoftKey(L"Return"), 39);
  EXPECT_EQ(FindSoftKey(L"Backspace"), 13);
  EXPECT_EQ(FindSoftKey(L"left"), 59);
  EXPECT_EQ(FindSoftKey(L"\x2190"), 13);  // the label shared by Backspace and Left is Backspace's
  EXPECT_EQ(FindSoftKey(L"0"), 10);
  EXPECT_EQ(FindSoftKey(L""), -1);
  // Centres are in pixels and grow with the scale: (132, 56) at scale 1 becomes (264, 112) at
  // scale 2.
  POINT n = SoftKeyCentre(46, 1);
  EXPECT_EQ(n.x, 132);
  EXPECT_EQ(n.y, 56);
  POINT n2 = SoftKeyCentre(46, 2);
  EXPECT_EQ(n2.x, 264);
  EXPECT_EQ(n2.y, 112);
  EXPECT_EQ(FindBarButton(L"keyboard"), 2);
  POINT close = BarButtonCentre(4, 1);
  EXPECT_EQ(close.x, 188);
  EXPECT_EQ(close.y, 24);
}

TEST(DeviceArgsTest, FlagsAndValues) {
  // The arguments are arrays because argv holds pointers to writable characters, which string
  // literals do not convert to.
  wchar_t program[] = L"device.exe", vga[] = L"--vga", script[] = L"--script", file[] = L"Z:\\a.script",
          trace[] = L"--trace", cab[] = L"--cab", folder[] = L"C:\\cab", uninstall[] = L"--uninstall",
          never[] = L"--no-install", odd[] = L"--colour";
  wchar_t* argv[] = {program, vga, script, file, trace, cab, folder, never};
  DeviceArgs args;
  wchar_t error[128];
  ASSERT_TRUE(ParseDeviceArgs(8, argv, &args, error, 128)) << error;
  EXPECT_EQ(args.scale, 2);
  EXPECT_STREQ(args.script, L"Z:\\a.script");
  EXPECT_STREQ(args.cab, L"C:\\cab");
  EXPECT_TRUE(args.trace);
  EXPECT_EQ(args.install, kInstallNever);

  wchar_t* plain[] = {program};
  // The same args object is used again, so this also checks that parsing resets what the earlier
  // call set: scale 2 goes back to 1, the install choice to its default and the script path to
  // empty.
  ASSERT_TRUE(ParseDeviceArgs(1, plain, &args, error, 128));
  EXPECT_EQ(args.scale, 1);
  EXPECT_EQ(args.install, kInstallIfMissing);
  EXPECT_EQ(args.script[0], 0);

  wchar_t* remove[] = {program, uninstall};
  ASSERT_TRUE(ParseDeviceArgs(2, remove, &args, error, 128));
  EXPECT_TRUE(args.uninstall);

  // A flag that takes a value is refused when it is the last argument.
  wchar_t* missing[] = {program, script};
  EXPECT_FALSE(ParseDeviceArgs(2, missing, &args, error, 128));
  wchar_t* unknown[] = {program, odd};
  EXPECT_FALSE(ParseDeviceArgs(2, unknown, &args, error, 128));
  EXPECT_NE(error[0], 0);
}

}  // namespace
