/*
 * Makes one forward pass over the markup, sending characters and breaks to a PageText, which
 * decides what blanks and line ends reach the buffer. Tags are told apart by name alone, and an
 * unknown one vanishes while its content stays. Comments, script, style and title are jumped over
 * whole, the title being copied to its own buffer first. An unclosed comment or tag takes the rest
 * of the text with it.
 */
#include "device/viewer/html_text.h"

#include <cwchar>
#include <cwctype>

namespace {

struct Entity {
  const wchar_t* name;
  wchar_t ch;
};

const Entity kEntities[] = {
    {L"lt", L'<'}, {L"gt", L'>'}, {L"amp", L'&'}, {L"quot", L'"'}, {L"apos", L'\''}, {L"nbsp", 0x00A0},
    {L"middot", 0x00B7}, {L"mdash", 0x2014}, {L"ldquo", 0x201C}, {L"rdquo", 0x201D},
};

const wchar_t* const kBlockTags[] = {L"p", L"br", L"div", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6", L"li",
                                     L"ul", L"ol", L"tr", L"table", L"dt", L"dd", L"dl", L"pre", L"hr"};

// The output with the whitespace rules of a browser: runs of blanks become
// one blank, and at most one empty line lies between blocks.
class PageText {
 public:
  PageText(wchar_t* out, int units) : out_(out), units_(units) {}

  void Char(wchar_t c) {
    if (c == L' ' || c == L'\t' || c == L'\r' || c == L'\n') {
      // A blank is only noted here and written before the next visible character, so none appears
      // at the start of a line or before a break.
      pendingBlank_ = length_ > 0 && !AtLineStart();
      return;
    }
    if (pendingBlank_) Put(L' ');
    pendingBlank_ = false;
    Put(c);
  }

  void Break() {
    pendingBlank_ = false;
    if (length_ == 0) return;
    // The first break ends the line and the second leaves one empty line. The pair </p><p> uses up
    // both, so a <div> right after it adds nothing.
    if (breaks_ < 2) {
      Put(L'\r');
      Put(L'\n');
      ++breaks_;
    }
  }

  void Text(const wchar_t* s) {
    for (; *s; ++s) Char(*s);
  }

  // Drops trailing breaks two units at a time. Char never stores a line feed, so each one in the
  // buffer came from Break, behind its CR.
  int Finish() {
    while (length_ >= 2 && out_[length_ - 1] == L'\n') length_ -= 2;
    out_[length_] = 0;
    return length_;
  }

 private:
  bool AtLineStart() const { return length_ >= 1 && out_[length_ - 1] == L'\n'; }
  void Put(wchar_t c) {
    // Keeps the last unit for the terminator. Once the buffer is full, characters are dropped
    // while the parsing goes on.
    if (length_ >= units_ - 1) return;
    out_[length_++] = c;
    if (c != L'\r' && c != L'\n') breaks_ = 0;
  }

  wchar_t* out_;
  int units_;
  int length_ = 0;
  int breaks_ = 0;
  bool pendingBlank_ = false;
};

// Reads a character reference at p (after the &); returns its character
// and advances p past the ;, or returns 0 and leaves p.
wchar_t ReadReference(const wchar_t*& p) {
  const wchar_t* end = wcschr(p, L';');
  // At most 10 units are copied into the 12 zeroed ones of name, so it stays terminated after
  // wcsncpy.
  if (end == nullptr || end - p > 10 || end == p) return 0;
  wchar_t name[12] = {};
  wcsncpy(name, p, end - p);
  wchar_t ch = 0;
  if (name[0] == L'#') {
    unsigned long value = (name[1] == L'x' || name[1] == L'X') ? wcstoul(name + 2, nullptr, 16) : wcstoul(name + 1, nullptr, 10);
    // The result is a single UTF-16 unit. A larger value such as &#x1F600; returns 0, and the
    // caller then shows the reference as typed.
    if (value > 0 && value < 0xFFFF) ch = static_cast<wchar_t>(value);
  } else {
    for (const Entity& e : kEntities) {
      if (wcscmp(e.name, name) == 0) ch = e.ch;
    }
  }
  if (ch != 0) p = end + 1;
  return ch;
}

// The tag's name in lower case (without / or attributes).
void TagName(const wchar_t* p, wchar_t* name, int units, bool* closing) {
  *closing = *p == L'/';
  if (*closing) ++p;
  int n = 0;
  while (*p && (iswalnum(*p)) && n < units - 1) name[n++] = static_cast<wchar_t>(towlower(*p++));
  name[n] = 0;
}

bool IsBlock(const wchar_t* name) {
  for (const wchar_t* tag : kBlockTags) {
    if (wcscmp(tag, name) == 0) return true;
  }
  return false;
}

// Where the element's closing tag begins, or the end of the text.
const wchar_t* FindClosing(const wchar_t* p, const wchar_t* name) {
  wchar_t closing[16];
  _snwprintf(closing, 16, L"</%ls", name);
  // _snwprintf writes no terminator when the text fills the buffer.
  closing[15] = 0;
  size_t length = wcslen(closing);
  for (; *p; ++p) {
    if (_wcsnicmp(p, closing, length) == 0) return p;
  }
  return p;
}

// Skips past the element whose content is not shown (script, style).
const wchar_t* SkipContent(const wchar_t* p, const wchar_t* name) {
  p = FindClosing(p, name);
  const wchar_t* end = wcschr(p, L'>');
  // With no closing tag p already stands at the terminator, and that is returned.
  return end != nullptr ? end + 1 : p + wcslen(p);
}

}  // namespace

int HtmlToText(const wchar_t* html, wchar_t* text, int textUnits, wchar_t* title, int titleUnits) {
  if (textUnits < 1) return 0;
  if (titleUnits > 0) title[0] = 0;
  PageText out(text, textUnits);
  for (const wchar_t* p = html; *p;) {
    if (*p == L'<') {
      // Tested before the tag code, which would end the comment at the first > inside it.
      if (wcsncmp(p, L"<!--", 4) == 0) {
        const wchar_t* end = wcsstr(p, L"-->");
        p = end != nullptr ? end + 3 : p + wcslen(p);
        continue;
      }
      wchar_t name[16];
      bool closing = false;
      TagName(p + 1, name, 16, &closing);
      const wchar_t* end = wcschr(p, L'>');
      const wchar_t* after = end != nullptr ? end + 1 : p + wcslen(p);
      if (!closing && (wcscmp(name, L"script") == 0 || wcscmp(name, L"style") == 0)) {
        p = SkipContent(after, name);
        continue;
      }
      if (!closing && wcscmp(name, L"title") == 0) {
        const wchar_t* close = FindClosing(after, name);
        int n = 0;
        // Copied as written: unlike body text, the title keeps its character references and runs
        // of blanks.
        for (const wchar_t* c = after; c < close && n < titleUnits - 1; ++c) title[n++] = *c;
        if (titleUnits > 0) title[n] = 0;
        p = SkipContent(after, name);
        continue;
      }
      if (IsBlock(name)) {
        out.Break();
        // The bullet's blank stays pending and merges with blanks after the tag, so "<li>  One"
        // gives one blank before "One".
        if (!closing && wcscmp(name, L"li") == 0) out.Text(L"\x2022 ");
      }
      p = after;
      continue;
    }
    if (*p == L'&') {
      const wchar_t* q = p + 1;
      wchar_t ch = ReadReference(q);
      if (ch != 0) {
        out.Char(ch);
        p = q;
        continue;
      }
    }
    out.Char(*p++);
  }
  return out.Finish();
}
