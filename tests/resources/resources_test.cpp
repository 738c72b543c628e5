// TekaCE's compiled resources, loaded from this program's own module (it
// links teka_resources): the bitmaps with their sizes and format, the image
// list mask colour on the icons, dialog template 106 byte for byte and as the
// platform creates it, and string 1.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ime/resources/resource_ids.h"
#include "tests/support/options_template.h"
#include "tools/resdraw/palette.h"

namespace {

// The tests look at each kind of resource in two ways: through the platform call that a program
// would use, and, for bitmaps and the dialog, through the stored bytes. The second look is needed
// because a loaded object no longer shows how it was stored. Drawing checks go through memory
// device contexts and compare single pixels with the palette or with a magenta background.
// TemplateReader walks the dialog template strictly in field order, so one skipped or extra read
// shifts all that follow.
HINSTANCE Module() { return GetModuleHandleW(nullptr); }
COLORREF Colour(Rgb c) { return RGB(c.r, c.g, c.b); }

struct BitmapCase {
  int id, width, height;
};
const BitmapCase kBitmaps[] = {
    {IDB_KEYBOARD, 240, 80},         {IDB_BAR, 200, 38},       {IDB_FACE_CHINESE_PUNCT, 15, 14},
    {IDB_FACE_KEYBOARD_HIDDEN, 15, 14}, {IDB_FACE_ENGLISH, 15, 14}, {IDB_IM_ICON, 16, 16},
    {IDB_IM_ICON_WIDE, 32, 16},
};

TEST(Bitmaps, LoadWithTheirSizesAsBottomUp24BitPictures) {
  for (const BitmapCase& c : kBitmaps) {
    // LoadBitmapW returns a bitmap in the display's format, so the handle can prove the size but
    // not the stored 24 bits. That is why the raw header is read below.
    HBITMAP bitmap = LoadBitmapW(Module(), MAKEINTRESOURCEW(c.id));
    ASSERT_NE(bitmap, nullptr) << "bitmap " << c.id;
    BITMAP info = {};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info)) << c.id;
    EXPECT_EQ(info.bmWidth, c.width) << "bitmap " << c.id;
    EXPECT_EQ(info.bmHeight, c.height) << "bitmap " << c.id;
    DeleteObject(bitmap);

    // The resource itself: the picture as resdraw wrote it.
    HRSRC found = FindResourceW(Module(), MAKEINTRESOURCEW(c.id), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    ASSERT_NE(found, nullptr) << c.id;
    // A bitmap resource has no file header and begins directly with the BITMAPINFOHEADER. The
    // pointer refers to the module's own memory and is not freed.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(Module(), found)));
    ASSERT_NE(header, nullptr) << c.id;
    EXPECT_EQ(header->biBitCount, 24) << "bitmap " << c.id;
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RGB)) << "bitmap " << c.id;
    EXPECT_EQ(header->biWidth, c.width) << "bitmap " << c.id;
    EXPECT_EQ(header->biHeight, c.height) << "bitmap " << c.id << " (positive: bottom-up)";
    // Rows are padded to a multiple of four bytes. A width of 15 gives 45 bytes, stored as 48, so
    // a 15 by 14 face takes 40 + 48 * 14 = 712 bytes. At 24 bits no colour table comes between
    // header and rows.
    const DWORD rowBytes = (static_cast<DWORD>(c.width) * 3 + 3) & ~3u;
    EXPECT_EQ(SizeofResource(Module(), found), sizeof(BITMAPINFOHEADER) + rowBytes * c.height) << c.id;
  }
}

TEST(Bitmaps, KeyboardShowsKeysWhereTheLayoutPutsThem) {
  HBITMAP bitmap = LoadBitmapW(Module(), MAKEINTRESOURCEW(IDB_KEYBOARD));
  ASSERT_NE(bitmap, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // Column 239 is the last one, sampled from the top row to the bottom row, 79.
  for (int y : {0, 8, 31, 47, 64, 79}) EXPECT_EQ(GetPixel(dc, 239, y), Colour(palette::kPanelBackground)) << y;
  // The Esc key ends at x = 18 and the digit 1 starts at x = 19: two borders side by side.
  EXPECT_EQ(GetPixel(dc, 18, 8), Colour(palette::kKeyBorder));
  EXPECT_EQ(GetPixel(dc, 19, 8), Colour(palette::kKeyBorder));
  EXPECT_EQ(GetPixel(dc, 20, 1), Colour(palette::kKeyFace));
  // A bitmap cannot be deleted while it is selected into a device context, so the old object goes
  // back first.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

// Draws image 0 of a list built as the input method builds it (mask colour
// RGB(128,128,128)) over magenta and returns the colour at each point.
std::vector<COLORREF> DrawIconOverMagenta(int id, int width, int height, const std::vector<POINT>& points) {
  // An empty result means that loading, adding or drawing failed. Callers assert the size before
  // they index it.
  std::vector<COLORREF> seen;
  HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 2, 2);
  HBITMAP bitmap = LoadBitmapW(Module(), MAKEINTRESOURCEW(id));
  if (!list || !bitmap) return seen;
  // The list copies the picture, so the bitmap can go at once. The first image added to an empty
  // list gets index 0, and a failure gives -1.
  int index = ImageList_AddMasked(list, bitmap, RGB(128, 128, 128));
  DeleteObject(bitmap);
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // The target is made compatible with the screen, because a new memory context holds a monochrome
  // bitmap and would yield a monochrome target.
  HBITMAP target = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, target);
  HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
  RECT all = {0, 0, width, height};
  FillRect(dc, &all, magenta);
  // ILD_TRANSPARENT draws through the mask, so masked points keep the magenta already there.
  if (index == 0 && ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT))
    for (const POINT& p : points) seen.push_back(GetPixel(dc, p.x, p.y));
  DeleteObject(magenta);
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  ImageList_Destroy(list);
  return seen;
}

TEST(Bitmaps, IconBackgroundIsTransparentInAnImageList) {
  INITCOMMONCONTROLSEX init = {sizeof init, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&init);
  const COLORREF kMagenta = RGB(255, 0, 255);

  std::vector<COLORREF> narrow = DrawIconOverMagenta(IDB_IM_ICON, 16, 16, {{0, 0}, {15, 15}, {1, 0}, {8, 8}});
  ASSERT_EQ(narrow.size(), 4u);
  // Opposite corners let the magenta through, while the point right beside the first corner and
  // one in the middle are painted.
  EXPECT_EQ(narrow[0], kMagenta);
  EXPECT_EQ(narrow[1], kMagenta);
  EXPECT_NE(narrow[2], kMagenta);
  EXPECT_NE(narrow[3], kMagenta);

  // The wide icon: the square, then keys with transparent gaps between them.
  std::vector<COLORREF> wide = DrawIconOverMagenta(IDB_IM_ICON_WIDE, 32, 16, {{8, 8}, {16, 0}, {21, 3}, {17, 1}});
  ASSERT_EQ(wide.size(), 4u);
  EXPECT_NE(wide[0], kMagenta);
  EXPECT_EQ(wide[1], kMagenta);
  EXPECT_EQ(wide[2], kMagenta);
  EXPECT_EQ(wide[3], Colour(palette::kGridKeyBorder));
}

TEST(Strings, NameOfTheInputMethod) {
  wchar_t name[256] = {};
  // The return value counts characters without the terminator and is 0 when the string is missing.
  EXPECT_EQ(LoadStringW(Module(), IDS_IM_NAME, name, 256), 4);
  EXPECT_STREQ(name, L"Teka");
}

// ---- Dialog template 106 -----------------------------------------------------


// Reads a DLGTEMPLATE within its resource's bounds; every read past the end
// marks the reader as overrun and yields 0.
class TemplateReader {
 public:
  // The reader borrows the data and does not copy it, so the resource must outlive it.
  TemplateReader(const void* data, DWORD size)
      : base_(static_cast<const BYTE*>(data)), size_(size) {}
  WORD Word() {
    // A single leftover byte counts as an overrun too. The position stays put and the result is 0,
    // which also ends the string loops below.
    if (at_ + 2 > size_) return overrun_ = true, 0;
    // Joining single bytes, low one first, needs no aligned address: 0x34 0x12 becomes 0x1234.
    WORD w = static_cast<WORD>(base_[at_] | (base_[at_ + 1] << 8));
    at_ += 2;
    return w;
  }
  DWORD Dword() {
    // The low word is read in its own statement because the two calls within one expression would
    // have no fixed order.
    DWORD lo = Word();
    return lo | (static_cast<DWORD>(Word()) << 16);
  }
  short Short() { return static_cast<short>(Word()); }
  std::wstring String() {
    std::wstring s;
    while (WORD c = Word()) s.push_back(static_cast<wchar_t>(c));
    return s;
  }
  // A name or ordinal: 0xFFFF then the ordinal, or a string. Returns the
  // ordinal, or 0 with *name set.
  WORD NameOrOrdinal(std::wstring* name) {
    WORD first = Word();
    // On this path *name keeps its earlier content.
    if (first == 0xFFFF) return Word();
    name->clear();
    for (WORD c = first; c != 0; c = Word()) name->push_back(static_cast<wchar_t>(c));
    return 0;
  }
  // Rounds the offset from the start of the template up to a multiple of four: 18 becomes 20, and
  // 20 stays.
  void AlignToDword() { at_ = (at_ + 3) & ~3u; }
  void Skip(DWORD bytes) { at_ += bytes; }
  // Skipping and aligning move the position unchecked, so it is compared with the size here as
  // well.
  bool overrun() const { return overrun_ || at_ > size_; }

 private:
  const BYTE* base_;
  DWORD size_;
  DWORD at_ = 0;
  bool overrun_ = false;
};

TEST(OptionsDialog, TemplateHoldsTheNineControlsExactly) {
  HRSRC found = FindResourceW(Module(), MAKEINTRESOURCEW(IDD_OPTIONS), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
  ASSERT_NE(found, nullptr);
  TemplateReader t(LockResource(LoadResource(Module(), found)), SizeofResource(Module(), found));

  // An extended template would begin with a version and signature instead of the style and fail
  // here. DS_SETFONT is what makes a font size and face name follow the title.
  EXPECT_EQ(t.Dword(), static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
  EXPECT_EQ(t.Dword(), 0u) << "extended style";
  // The loop below reads one item per expected control, so a different count stops the test.
  ASSERT_EQ(t.Word(), kOptionsTemplateControls);
  EXPECT_EQ(t.Short(), 0);
  EXPECT_EQ(t.Short(), 0);
  EXPECT_EQ(t.Short(), kOptionsDialogWidth);
  EXPECT_EQ(t.Short(), kOptionsDialogHeight);
  std::wstring name;
  EXPECT_EQ(t.NameOrOrdinal(&name), 0);
  EXPECT_EQ(name, L"") << "menu";
  EXPECT_EQ(t.NameOrOrdinal(&name), 0);
  EXPECT_EQ(name, L"") << "window class";
  EXPECT_EQ(t.String(), L"Teka选项");
  EXPECT_EQ(t.Word(), 10) << "font size";
  EXPECT_EQ(t.String(), L"Tahoma");

  for (const TemplateControl& c : kOptionsTemplate) {
    SCOPED_TRACE(c.id);
    // Each item starts on a four-byte boundary, but the strings before it can end on any even
    // offset.
    t.AlignToDword();
    EXPECT_EQ(t.Dword(), DWORD(c.style));
    EXPECT_EQ(t.Dword(), 0u) << "extended style";
    EXPECT_EQ(t.Short(), c.units.left);
    EXPECT_EQ(t.Short(), c.units.top);
    // The template stores a width and height here, so right and bottom in the table are extents,
    // not edges.
    EXPECT_EQ(t.Short(), c.units.right);
    EXPECT_EQ(t.Short(), c.units.bottom);
    EXPECT_EQ(t.Word(), c.id);
    EXPECT_EQ(t.NameOrOrdinal(&name), c.classAtom) << "class given by name: " << std::string(name.begin(), name.end());
    std::wstring text;
    EXPECT_EQ(t.NameOrOrdinal(&text), 0) << "text given as an ordinal";
    EXPECT_EQ(text, c.text);
    WORD extra = t.Word();
    EXPECT_EQ(extra, 0) << "creation data";
    t.Skip(extra);
  }
  // The overrun mark is never cleared, so one check at the end covers every read.
  EXPECT_FALSE(t.overrun());
}

// TRUE for WM_INITDIALOG accepts the default focus, and FALSE for other messages leaves them to
// the dialog manager.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(OptionsDialog, PlatformCreatesTheControlsInTemplateOrder) {
  // The dialog is modeless, so the call returns without a message loop, and its style has no
  // WS_VISIBLE, so it stays hidden.
  HWND dialog = CreateDialogParamW(Module(), MAKEINTRESOURCEW(IDD_OPTIONS), nullptr, QuietDialogProc, 0);
  ASSERT_NE(dialog, nullptr) << GetLastError();
  wchar_t text[128];
  GetWindowTextW(dialog, text, 128);
  EXPECT_STREQ(text, L"Teka选项");

  int index = 0;
  // The dialog manager creates controls in template order and the sibling chain keeps that order,
  // so the index runs along with the table.
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT), ++index) {
    // Stops before an extra child would index past the table. The count after the loop catches
    // missing ones.
    ASSERT_LT(index, kOptionsTemplateControls);
    const TemplateControl& c = kOptionsTemplate[index];
    SCOPED_TRACE(c.id);
    EXPECT_EQ(static_cast<WORD>(GetDlgCtrlID(child)), c.id);
    wchar_t className[64];
    GetClassNameW(child, className, 64);
    // Window class names ignore case, so the comparison does too.
    EXPECT_EQ(lstrcmpiW(className, c.cls), 0) << "class";
    GetWindowTextW(child, text, 128);
    EXPECT_STREQ(text, c.text);
  }
  EXPECT_EQ(index, kOptionsTemplateControls);
  DestroyWindow(dialog);
}

}  // namespace
