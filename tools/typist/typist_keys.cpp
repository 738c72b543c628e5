/*
 * Turns text into engine key codes in one left-to-right pass: a bracketed name is looked up in a
 * table, and other text is decoded one UTF-8 character at a time, its code point serving as the
 * key code. The first bad token or byte ends the pass, but keys appended before it stay in the
 * vector.
 */
#include "tools/typist/typist_keys.h"

#include "ime/engine/composition.h"

namespace {

struct NamedKey {
  const char* name;
  int32_t code;
};

// Matched exactly, capitals included, so <esc> is rejected.
const NamedKey kNamedKeys[] = {
    {"<SPACE>", ' '},          {"<BS>", kKeyBackspace}, {"<ENTER>", kKeyEnter}, {"<ESC>", kKeyEscape},
    {"<SHIFT>", kKeyShift},    {"<LEFT>", kKeyLeft},    {"<UP>", kKeyUp},       {"<RIGHT>", kKeyRight},
    {"<DOWN>", kKeyDown},
};

// The code point of the UTF-8 sequence at text[*i], or -1 when malformed.
int32_t NextCodePoint(const std::string& text, size_t* i) {
  unsigned char c = static_cast<unsigned char>(text[*i]);
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  // Rejects a sequence cut off by the end of text before its bytes are read; *i moves only on
  // success.
  if (extra < 0 || *i + size_t(extra) >= text.size()) return -1;
  // Keeps the lead byte's payload: E4 B8 AD starts as 0xE4 & 0x0F = 4 and ends as 0x4E2D.
  int32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    unsigned char t = static_cast<unsigned char>(text[*i + size_t(k)]);
    if ((t & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (t & 0x3F);
  }
  *i += size_t(extra) + 1;
  return cp;
}

}  // namespace

bool ParseKeys(const std::string& text, std::vector<TypedKey>* keys, std::string* bad) {
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c == '<') {
      // With no '>' ahead no name can match, so "<ab" gives three plain keys.
      size_t close = text.find('>', i);
      std::string token = close == std::string::npos ? text.substr(i) : text.substr(i, close - i + 1);
      bool known = false;
      for (const NamedKey& k : kNamedKeys) {
        if (token == k.name) {
          keys->push_back(TypedKey{k.code, token});
          known = true;
          break;
        }
      }
      // A lone "<" (nothing name-like after it) is the character itself.
      if (!known && token.size() > 1 && close != std::string::npos) {
        *bad = token;
        return false;
      }
      if (known) {
        i = close + 1;
        continue;
      }
    }
    size_t start = i;
    int32_t cp = NextCodePoint(text, &i);
    if (cp < 0) {
      *bad = text.substr(start, 1);
      return false;
    }
    keys->push_back(TypedKey{cp, cp == ' ' ? "<SPACE>" : text.substr(start, i - start)});
  }
  return true;
}
