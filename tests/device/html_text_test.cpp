// The device browser's reading of the help page.
#include "device/viewer/html_text.h"

#include <gtest/gtest.h>

namespace {

// HtmlToText writes into the fixed 512-unit buffer here, so units may be lowered to test
// truncation but must not exceed 512.
std::wstring Text(const wchar_t* html, std::wstring* title = nullptr, int units = 512) {
  wchar_t out[512];
  wchar_t t[64];
  HtmlToText(html, out, units, t, 64);
  if (title != nullptr) *title = t;
  return out;
}

TEST(HtmlTextTest, BlocksBulletsEntitiesAndTitle) {
  std::wstring title;
  std::wstring text = Text(
      L"<html><head><title>帮助</title><style>p { color: red }</style></head>"
      L"<body><h1>说明</h1>\n<p>输入   拼音\n 选字 &lt;ni&gt; &amp; &#x4F60;</p>"
      L"<ul><li>一</li><li>二</li></ul><!-- <p>hidden</p> --><script>var x = '<p>';</script>end</body></html>",
      &title);
  EXPECT_EQ(title, L"帮助");
  EXPECT_EQ(text, L"说明\r\n\r\n输入 拼音 选字 <ni> & 你\r\n\r\n\x2022 一\r\n\r\n\x2022 二\r\n\r\nend");
}

TEST(HtmlTextTest, MalformedPagesStayBounded) {
  EXPECT_EQ(Text(L"<p unclosed"), L"");
  // An unknown entity, or a number above 0x10FFFF, the last Unicode code point, stays in the text
  // as written.
  EXPECT_EQ(Text(L"a &bogus; b &#99999999; c"), L"a &bogus; b &#99999999; c");
  EXPECT_EQ(Text(L"<script>never closed"), L"");
  // The capacity counts the terminator: 4 units hold "abc" and the closing zero.
  EXPECT_EQ(Text(L"abcdefgh", nullptr, 4), L"abc");
}

}  // namespace
