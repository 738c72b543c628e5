// What the user sees first for the codes typed most: the split of a text
// into the dictionary's words, the codes typed most often for it, the first
// page of a code as the candidate line shows it, and the names among those
// pages.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/dict/dict_build.h"
#include "tools/dict/measure_support.h"

namespace measure {

// The words of a build (its listing) with the full spelling of each text's
// most frequent entry and, for texts of two or more characters, the initials
// of the syllables given for it (GBK text -> syllables; else the spelling's
// first letter).
WordMap WordsOfListing(const std::vector<dict::ListedEntry>& listing, const std::map<std::string, std::vector<std::string>>& syllables);

// The codes typed most often in full pinyin when the runs are split by
// longest match against the words, most typed first (ties by code), at most
// n, each with the times it is typed.
std::vector<std::pair<std::string, long>> MostTypedCodes(const std::vector<std::u16string>& runs, const WordMap& words, size_t n);

// The candidates the line shows for the code typed letter by letter (its
// first page), as UTF-8; the engine must have a table open and the candidate
// bar attached. The composition is emptied afterwards.
std::vector<std::string> FirstPage(const std::string& code);

// A text of two or more characters on a code's first page that the sources
// know only as a name (dict::IsNameOnly).
struct NameOnPage {
  std::string code;
  std::string text;  // UTF-8
  int place;         // on the page, from 0
};

// The names on the first pages of the codes.
std::vector<NameOnPage> NamesOnFirstPages(const std::vector<std::string>& codes, const dict::SourceSet& sources);

}  // namespace measure
