/*
 * Converts text between UTF-8 and code page 936 with iconv, walks UTF-8 bytes for lengths and
 * characters, and uses ICU to reduce toned pinyin to plain letters and to detect traditional
 * forms. The functions are independent, except that TonelessSyllables splits a reading at blanks
 * and passes each part to TonelessSyllable. The two converters and the transliterator are built on
 * first use and shared by later calls. Bad input is reported through the return value, while a
 * missing converter or ICU resource throws.
 */
#include "tools/dict/dict_text.h"

#include <iconv.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cerrno>
#include <stdexcept>

namespace dict {
namespace {

// One iconv descriptor per direction, opened on first use and kept.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // Throwing here means the destructor never runs, so iconv_close is not given the failed
    // descriptor.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~Iconv() { iconv_close(cd_); }
  bool Convert(const std::string& in, std::string* out) {
    // Resets the descriptor, since an earlier conversion that failed may have left state behind.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // A two-byte GBK character takes at most three bytes in UTF-8, so double the input leaves room
    // for it.
    std::string result(in.size() * 2 + 8, '\0');
    char* inp = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outp = &result[0];
    size_t outLeft = result.size();
    if (iconv(cd_, &inp, &inLeft, &outp, &outLeft) == size_t(-1)) return false;
    if (iconv(cd_, nullptr, nullptr, &outp, &outLeft) == size_t(-1)) return false;
    // Drops the unwritten tail: 说 is 3 bytes of UTF-8, the buffer 14, GBK fills 2, outLeft is 12
    // and the size becomes 2.
    result.resize(result.size() - outLeft);
    *out = std::move(result);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

bool Utf8ToGbk(const std::string& utf8, std::string* out) {
  static Iconv conv("CP936", "UTF-8");
  return conv.Convert(utf8, out);
}

bool GbkToUtf8(const std::string& gbk, std::string* out) {
  static Iconv conv("UTF-8", "CP936");
  return conv.Convert(gbk, out);
}

int Utf16Length(const std::string& utf8) {
  int units = 0;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length: 0xE8 >> 4 is 14, so 3 bytes. A stray continuation byte
    // matches nothing and gives 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > utf8.size()) return -1;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) return -1;
    // Four-byte characters lie above U+FFFF and need a surrogate pair.
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

std::vector<std::string> Utf8Chars(const std::string& utf8) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < utf8.size();) {
    size_t len = 1;
    while (i + len < utf8.size() && (static_cast<unsigned char>(utf8[i + len]) & 0xC0) == 0x80) ++len;
    chars.push_back(utf8.substr(i, len));
    i += len;
  }
  return chars;
}

std::string TonelessSyllable(const std::string& tonedUtf8) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFD normaliser");
  icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(tonedUtf8), status);
  if (U_FAILURE(status)) return std::string();
  std::string code;
  for (int32_t i = 0; i < decomposed.length(); ++i) {
    UChar c = decomposed.charAt(i);
    // NFD turns ǚ into u, diaeresis, caron; the diaeresis is consumed with the u, and the caron is
    // dropped on the next pass.
    bool umlaut = i + 1 < decomposed.length() && decomposed.charAt(i + 1) == 0x0308;
    if ((c == u'u' || c == u'U') && umlaut) {
      code += 'v';
      ++i;
    } else if (u_getCombiningClass(c) != 0) {
      // a tone or other mark: dropped
    } else if (c >= u'A' && c <= u'Z') {
      code += char(c - u'A' + 'a');
    } else if (c >= u'a' && c <= u'z') {
      code += char(c);
    } else {
      return std::string();
    }
  }
  return code;
}

std::vector<std::string> TonelessSyllables(const std::string& tonedUtf8) {
  std::vector<std::string> syllables;
  size_t i = 0;
  while (i < tonedUtf8.size()) {
    while (i < tonedUtf8.size() && tonedUtf8[i] == ' ') ++i;
    size_t j = i;
    while (j < tonedUtf8.size() && tonedUtf8[j] != ' ') ++j;
    if (j > i) {
      std::string s = TonelessSyllable(tonedUtf8.substr(i, j - i));
      // One unusable syllable rejects the whole reading, so a shortened list is never returned.
      if (s.empty()) return {};
      syllables.push_back(s);
    }
    i = j;
  }
  return syllables;
}

std::string CanonicalSyllable(const std::string& syllable) {
  if (syllable == "lue") return "lve";
  if (syllable == "nue") return "nve";
  return syllable;
}

bool HasOtherSimplifiedForm(const std::string& utf8Char) {
  // If the initialiser throws, the static stays unset and the next call tries again.
  static icu::Transliterator* toSimplified = [] {
    UErrorCode status = U_ZERO_ERROR;
    icu::Transliterator* t = icu::Transliterator::createInstance("Hant-Hans", UTRANS_FORWARD, status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU has no traditional-to-simplified mapping: ") + u_errorName(status));
    return t;
  }();
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8Char);
  icu::UnicodeString simplified(text);
  toSimplified->transliterate(simplified);
  return simplified != text;
}

}  // namespace dict
