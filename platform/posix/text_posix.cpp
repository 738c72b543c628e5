// 8-bit text of the native build: iconv with code page 936.
#include <iconv.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/text_converter.h"

namespace {

// Converts between GBK and UTF-16 with iconv. CTextConverter keeps one descriptor from Create to
// Destroy, while WideToOemBytes opens and closes its own on each call. Both go through Convert and
// report its failure as 0, though the output buffer may already hold part of the text.
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// Converts inBytes bytes; returns the bytes written, or -1 when the input is
// malformed or the output does not fit.
long Convert(iconv_t cd, const char* in, size_t inBytes, char* out, size_t outBytes) {
  // Returns the descriptor to its initial state, as an earlier call may have stopped halfway
  // through a character.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inp = const_cast<char*>(in);
  char* outp = out;
  size_t outLeft = outBytes;
  if (iconv(cd, &inp, &inBytes, &outp, &outLeft) == size_t(-1)) return -1;
  return long(outBytes - outLeft);
}

}  // namespace

CTextConverter::CTextConverter() : codePage(936), service(nullptr), comStarted(false) {}

CTextConverter::~CTextConverter() { Destroy(); }

void CTextConverter::Create() {
  if (service != nullptr) return;
  // Naming the byte order keeps iconv from putting a byte order mark before the text.
  iconv_t cd = iconv_open("UTF-16LE", "CP936");
  service = cd == kNoIconv ? nullptr : static_cast<void*>(cd);
}

bool CTextConverter::SetCodePage(uint32_t cp) {
  codePage = cp;
  return true;
}

int CTextConverter::ToUnicode(const char* src, int len, char16_t* dst, int cap) {
  if (service == nullptr || src == nullptr || dst == nullptr || cap <= 0) return 0;
  // src[len] is read too, so it must be the NUL. "ab" with len 2 goes in as 3 bytes and comes out
  // as 3 units.
  size_t count = (len > 0 ? size_t(len) : strlen(src)) + 1;  // the NUL goes along
  long bytes = Convert(static_cast<iconv_t>(service), src, count, reinterpret_cast<char*>(dst),
                       size_t(cap) * sizeof(char16_t));
  return bytes < 0 ? 0 : int(bytes / long(sizeof(char16_t)));
}

void CTextConverter::Destroy() {
  if (service != nullptr) iconv_close(static_cast<iconv_t>(service));
  service = nullptr;
}

int WideToOemBytes(const char16_t* src, int srcLen, char* dst, int cap) {
  if (src == nullptr || dst == nullptr || cap <= 0) return 0;
  size_t units = 0;
  if (srcLen < 0) {
    while (src[units] != 0) ++units;
    ++units;  // the NUL goes along
  } else {
    // With a given length no NUL is added, so the caller must use the returned count.
    units = size_t(srcLen);
  }
  iconv_t cd = iconv_open("CP936", "UTF-16LE");
  if (cd == kNoIconv) return 0;
  long bytes = Convert(cd, reinterpret_cast<const char*>(src), units * sizeof(char16_t), dst, size_t(cap));
  iconv_close(cd);
  return bytes < 0 ? 0 : int(bytes);
}
