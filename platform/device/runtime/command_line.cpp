#include "platform/device/runtime/runtime.h"

namespace {

wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The file name part of a path: after its last backslash, slash or colon.
const wchar_t* FileNamePart(const wchar_t* begin, const wchar_t* end) {
  const wchar_t* name = begin;
  for (const wchar_t* p = begin; p < end; ++p)
    if (*p == L'\\' || *p == L'/' || *p == L':') name = p + 1;
  return name;
}

// [a, aEnd) equals [b, bEnd) without regard to ASCII case.
bool SameText(const wchar_t* a, const wchar_t* aEnd, const wchar_t* b, const wchar_t* bEnd) {
  if (aEnd - a != bEnd - b) return false;
  for (; a < aEnd; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  return true;
}

const wchar_t* End(const wchar_t* text) {
  while (*text) ++text;
  return text;
}

}  // namespace

const wchar_t* CommandLineArguments(const wchar_t* line, const wchar_t* modulePath) {
  static const wchar_t kEmpty[] = L"";
  if (line == nullptr) return kEmpty;
  if (modulePath == nullptr || *modulePath == 0) return line;

  // The first word: up to the closing quote, or to the first blank.
  const wchar_t* begin = line;
  const wchar_t* end;
  const wchar_t* after;
  if (*begin == L'"') {
    ++begin;
    end = begin;
    while (*end && *end != L'"') ++end;
    after = *end ? end + 1 : end;
  } else {
    end = begin;
    while (*end && *end != L' ' && *end != L'\t') ++end;
    after = end;
  }

  const wchar_t* word = FileNamePart(begin, end);
  const wchar_t* own = FileNamePart(modulePath, End(modulePath));
  const wchar_t* ownEnd = End(own);
  const wchar_t* ownStem = ownEnd;
  for (const wchar_t* p = own; p < ownEnd; ++p)
    if (*p == L'.') ownStem = p;
  if (!SameText(word, end, own, ownEnd) && !SameText(word, end, own, ownStem)) return line;

  while (*after == L' ' || *after == L'\t') ++after;
  return after;
}
