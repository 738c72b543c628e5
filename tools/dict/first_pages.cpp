/*
 * Finds out what a typist sees first: splits text into listed words, ranks their codes by use, and
 * presses codes in the live engine to read back the candidates on show. WordsOfListing makes the
 * map that MostTypedCodes splits text with, and NamesOnFirstPages runs FirstPage on each code it
 * is given. FirstPage works through engine objects shared by the whole program, so its calls must
 * follow one another.
 */
#include "tools/dict/first_pages.h"

#include <algorithm>

#include <unicode/unistr.h>

#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "tools/dict/dict_text.h"

namespace measure {

WordMap WordsOfListing(const std::vector<dict::ListedEntry>& listing, const std::map<std::string, std::vector<std::string>>& syllables) {
  WordMap words;
  std::map<std::u16string, double> best;
  for (const dict::ListedEntry& e : listing) {
    std::string utf8;
    if (e.abbreviation || !dict::GbkToUtf8(e.gbk, &utf8)) continue;
    std::u16string text = U16(utf8);
    auto b = best.find(text);
    // A text listed under several codes keeps the most frequent one; on equal frequency the
    // earlier entry stays.
    if (b != best.end() && b->second >= e.freq) continue;
    best[text] = e.freq;
    WordInfo info{e.code, e.code.substr(0, 1)};
    // One letter per syllable: tou and zi give tz, where the code alone would give only t.
    auto sy = syllables.find(e.gbk);
    if (text.size() > 1 && sy != syllables.end()) {
      info.initials.clear();
      for (const std::string& s : sy->second) info.initials += s[0];
    }
    words[text] = info;
  }
  return words;
}

std::vector<std::pair<std::string, long>> MostTypedCodes(const std::vector<std::u16string>& runs, const WordMap& words, size_t n) {
  size_t longest = 1;
  for (const auto& w : words) longest = std::max(longest, w.first.size());
  std::map<std::string, long> typed;
  for (const std::u16string& run : runs)
    for (size_t i = 0; i < run.size();) {
      // Greedy longest match from i. The length never drops below 1, so an unlisted character is
      // stepped over uncounted and the loop still advances.
      size_t len = std::min(longest, run.size() - i);
      while (len > 1 && !words.count(run.substr(i, len))) --len;
      auto w = words.find(run.substr(i, len));
      if (w != words.end()) ++typed[w->second.code];
      i += len;
    }
  std::vector<std::pair<long, std::string>> order;
  // Negated counts put the largest first in an ascending sort, with ties in alphabetical order of
  // code.
  for (const auto& t : typed) order.push_back({-t.second, t.first});
  std::sort(order.begin(), order.end());
  std::vector<std::pair<std::string, long>> out;
  for (size_t i = 0; i < order.size() && i < n; ++i) out.push_back({order[i].second, -order[i].first});
  return out;
}

std::vector<std::string> FirstPage(const std::string& code) {
  // Letters left from earlier typing would otherwise mix with this code.
  if (Engine.codeBuffer[0] != 0) Press(kKeyEscape);
  for (char c : code) Press(c);
  std::vector<std::string> out;
  char16_t buffer[kCandidateUnits];
  int shown = Line.hitBoxCount < kHitBoxes ? Line.hitBoxCount : kHitBoxes;
  for (int i = 0; i < shown && i < CandidateList.Count(); ++i) {
    if (!CandidateList.GetText(i, buffer)) continue;
    std::u16string text(buffer);
    icu::UnicodeString u(reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()));
    std::string utf8;
    u.toUTF8String(utf8);
    out.push_back(utf8);
  }
  if (Engine.codeBuffer[0] != 0) Press(kKeyEscape);
  return out;
}

std::vector<NameOnPage> NamesOnFirstPages(const std::vector<std::string>& codes, const dict::SourceSet& sources) {
  std::vector<NameOnPage> names;
  for (const std::string& code : codes) {
    std::vector<std::string> page = FirstPage(code);
    // The recorded position counts from 0.
    for (size_t i = 0; i < page.size(); ++i)
      if (dict::Utf8Chars(page[i]).size() >= 2 && dict::IsNameOnly(page[i], sources)) names.push_back({code, page[i], int(i)});
  }
  return names;
}

}  // namespace measure
