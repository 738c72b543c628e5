// Text helpers of the dictionary tools: GBK (code page 936) conversion,
// UTF-16 lengths and toneless pinyin codes.
#pragma once

#include <string>
#include <vector>

namespace dict {

// UTF-8 to code page 936. False (out untouched) when a character has no GBK form.
bool Utf8ToGbk(const std::string& utf8, std::string* out);
// Code page 936 to UTF-8. False for bytes that are not valid GBK.
bool GbkToUtf8(const std::string& gbk, std::string* out);
// Number of UTF-16 units of valid UTF-8 text; -1 when it is not valid UTF-8.
int Utf16Length(const std::string& utf8);
// Splits valid UTF-8 text into its characters (one string each).
std::vector<std::string> Utf8Chars(const std::string& utf8);

// Toneless code of one toned syllable ("nǚ" -> "nv", "ǹg" -> "ng"): NFD,
// u + diaeresis becomes v, other marks dropped, lower case. Returns the empty
// string when the result is not plain letters a-z.
std::string TonelessSyllable(const std::string& tonedUtf8);
// The syllables of a blank-separated reading, each made toneless; empty when
// any syllable gives no code.
std::vector<std::string> TonelessSyllables(const std::string& tonedUtf8);
// True when a character is a traditional form whose simplified form is
// another character (說 for 说), by ICU's traditional-to-simplified mapping.
bool HasOtherSimplifiedForm(const std::string& utf8Char);

// The canonical spelling of a toneless syllable: "lue"/"nue" become "lve"/"nve".
std::string CanonicalSyllable(const std::string& syllable);

}  // namespace dict
