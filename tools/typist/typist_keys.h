// The typist's key notation: letters, digits and punctuation stand for
// themselves (a blank too); named keys are written in angle brackets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TypedKey {
  int32_t code;      // the engine key code
  std::string name;  // as written, for the transcript
};

// Appends the keys of text to keys. CR and LF are ignored (so standard input
// may span lines). False, with the offending token in *bad, for an unknown
// name in angle brackets or text that is not UTF-8.
bool ParseKeys(const std::string& text, std::vector<TypedKey>* keys, std::string* bad);
