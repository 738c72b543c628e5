#include "tools/dict/partial_typist.h"

#include <cstring>

#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/code_table.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"

namespace measure {

namespace {

const size_t kLongestWord = 15;  // characters of the longest word looked for

}  // namespace

size_t PartialTypist::LongestWord(const std::u16string& s, size_t from) const {
  for (size_t len = std::min(s.size() - from, kLongestWord); len > 0; --len)
    if (words_.count(s.substr(from, len))) return len;
  return 0;
}

size_t PartialTypist::Take(const std::u16string& text, PartialTally* t) {
  return TakeShown(text, &t->keys.keys, &t->selections);
}

size_t PartialTypist::TypeWatching(const std::vector<std::u16string>& words, PartialTally* t) {
  // Where each word's letters start in the spelling, and its text.
  std::string spelling;
  std::vector<size_t> letterStart;
  std::u16string text;
  std::vector<size_t> charStart;
  for (const std::u16string& w : words) {
    letterStart.push_back(spelling.size());
    charStart.push_back(text.size());
    spelling += words_.at(w).code;
    text += w;
  }
  letterStart.push_back(spelling.size());
  charStart.push_back(text.size());
  size_t next = 0;   // the first word not yet committed
  size_t typed = 0;  // letters of the spelling typed
  while (next < words.size()) {
    // Every letter typed and the word not on the line: look further.
    if (typed >= spelling.size()) return charStart[next] + Take(text.substr(charStart[next]), t);
    Press(spelling[typed++]);
    ++t->keys.keys;
    for (;;) {
      int index = LongestShown(text.substr(charStart[next]));
      if (index < 0) break;
      char16_t buffer[kCandidateUnits];
      CandidateList.GetText(index, buffer);
      size_t end = charStart[next] + std::u16string(buffer).size();
      size_t word = next;
      while (word < words.size() && charStart[word + 1] <= end) ++word;
      if (charStart[word] != end) break;  // it ends inside a word: not taken
      Press(SelectionKey(index));
      ++t->keys.keys;
      ++t->selections;
      next = word;
      if (Engine.codeBuffer[0] == 0) {
        // The code's own candidate: letters not typed yet are not needed;
        // letters typed beyond the words taken were lost.
        if (typed > letterStart[next]) return charStart[next];
        typed = letterStart[next];
        break;
      }
      // A word of the code's first syllables: the letters after them stay.
      if (typed <= letterStart[next] || spelling.compare(letterStart[next], typed - letterStart[next], Engine.codeBuffer) != 0) {
        return charStart[next];
      }
    }
  }
  return charStart[next];
}

void PartialTypist::TypeRun(const std::u16string& run, PartialTally* t) {
  size_t i = 0;
  while (i < run.size()) {
    // As many whole words as fit the composition, spelled as one.
    std::string spelling;
    size_t end = i;
    while (end < run.size()) {
      size_t len = LongestWord(run, end);
      if (len == 0) break;
      const std::string& code = words_.at(run.substr(end, len)).code;
      if (spelling.size() + code.size() > size_t(kMaxCodeLetters)) break;
      spelling += code;
      end += len;
    }
    if (end == i) {
      // A character of no word, or a word too long to spell with others
      // alone: the plain typist deals with it.
      size_t len = LongestWord(run, i);
      std::u16string piece = run.substr(i, len == 0 ? 1 : len);
      plain_.TypeRun(piece, &t->keys);
      i += piece.size();
      continue;
    }
    ++t->keys.words;
    std::u16string text = run.substr(i, end - i);
    size_t done = 0;
    if (watching_) {
      std::vector<std::u16string> words;
      for (size_t at = i; at < end;) {
        size_t len = LongestWord(run, at);
        words.push_back(run.substr(at, len));
        at += len;
      }
      done = TypeWatching(words, t);
    } else {
      for (char c : spelling) {
        Press(c);
        ++t->keys.keys;
      }
      done = Take(text, t);
    }
    if (done < text.size() || Engine.codeBuffer[0] != 0) {
      ++t->fallbacks;
      if (Engine.codeBuffer[0] != 0) {
        Press(kKeyEscape);
        ++t->keys.keys;
      }
      if (done < text.size()) plain_.TypeRun(text.substr(done), &t->keys);
    }
    t->keys.chars += long(done);
    i = end;
  }
}

}  // namespace measure
