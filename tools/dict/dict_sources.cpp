/*
 * Parses the text sources of a dictionary into lists and maps: a word list, a table of character
 * readings, reading weights with phrases, corpus counts and a reference dictionary. Each reader
 * loads its whole file through ReadWholeFile and then scans it in memory, and the readers share no
 * state, so they can be called in any order. Pinyin is brought to one syllable form on the way in,
 * so that results from different sources can be compared. Malformed input throws SourceError
 * naming the place, while well-formed entries that are of no use are skipped silently.
 */
#include "tools/dict/dict_sources.h"

#include <cctype>
#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tools/dict/dict_text.h"

namespace dict {
namespace {

std::string Where(const std::string& path, size_t line) { return path + ":" + std::to_string(line) + ": "; }

// Input iterator over a buffer that counts the line ends it passes, so the
// JSON reader can name the line of each entry.
struct LineCountingIterator {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  const char* p;
  // Borrowed from the caller. Copies of the iterator share this one count, so it stays right when
  // the parser copies the iterator it was given.
  size_t* newlines;

  reference operator*() const { return *p; }
  LineCountingIterator& operator++() {
    // Counted when the line end is passed, so the current line is always *newlines + 1.
    if (*p == '\n') ++*newlines;
    ++p;
    return *this;
  }
  LineCountingIterator operator++(int) {
    LineCountingIterator old = *this;
    ++*this;
    return old;
  }
  // Only the position counts, which lets the moving iterator meet an end iterator that never
  // advances.
  bool operator==(const LineCountingIterator& o) const { return p == o.p; }
  bool operator!=(const LineCountingIterator& o) const { return p != o.p; }
};

// Accepts exactly one object whose values are [string, non-negative number].
class WordListSax : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Keeps pointers to the counter and the output list, so both must outlive the parse. The counter
  // must be the one the iterators advance.
  WordListSax(const std::string& path, const size_t* newlines, std::vector<SourceWord>* out)
      : path_(path), newlines_(newlines), out_(out) {}

  bool null() override { return Bad("null"); }
  bool boolean(bool) override { return Bad("a boolean"); }
  bool number_integer(number_integer_t v) override { return Number(double(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Number(double(v)); }
  bool number_float(number_float_t v, const string_t&) override { return Number(v); }
  bool string(string_t& v) override {
    // A string is valid only as the first element of an entry's array, where it is the reading.
    if (depth_ != 2 || field_ != 0) return Bad("a string");
    reading_ = v;
    ++field_;
    return true;
  }
  bool binary(binary_t&) override { return Bad("binary data"); }
  bool start_object(std::size_t) override {
    // Only the outermost value may be an object; a nested one is rejected.
    if (depth_ != 0) return Bad("an object");
    ++depth_;
    return true;
  }
  bool key(string_t& k) override {
    key_ = k;
    // The parser has just read the key and nothing beyond it, so the count still gives the key's
    // own line.
    keyLine_ = *newlines_ + 1;
    return true;
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (depth_ != 1) return Bad("an array");
    ++depth_;
    field_ = 0;
    return true;
  }
  bool end_array() override {
    // Only a short array can get this far: a third element already fails in string() or Number(),
    // because field_ is 2 by then.
    if (field_ != 2) return Bad("a short array");
    --depth_;
    std::vector<std::string> syllables = TonelessSyllables(reading_);
    // An entry with an empty word or no usable syllables is dropped without an error. A word that
    // occurs twice is added twice, since nothing here looks for repeats.
    if (!syllables.empty() && !key_.empty()) out_->push_back(SourceWord{key_, syllables, count_});
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    std::string what = ex.what();
    // Cuts off the library's bracketed exception prefix and keeps the text from "parse error" on.
    size_t at = what.find("parse error");
    throw SourceError(Where(path_, *newlines_ + 1) + "not valid JSON (" + (at == std::string::npos ? what : what.substr(at)) + ")");
  }

 private:
  bool Number(double v) {
    if (depth_ != 2 || field_ != 1) return Bad("a number");
    // Written as !(v >= 0) so that a NaN is refused as well.
    if (!(v >= 0) || v > 1) return Bad("a frequency outside 0..1");
    // Scales the fraction to a count per 1e12, so 0.000001 becomes 1000000.
    count_ = v * 1e12;
    ++field_;
    return true;
  }
  // Always throws; the bool return type only lets the callbacks write "return Bad(...)".
  bool Bad(const char* what) {
    // Inside an entry the line of its key is named, even if the array runs over several lines;
    // elsewhere it is the line reached.
    size_t line = depth_ >= 2 ? keyLine_ : *newlines_ + 1;
    throw SourceError(Where(path_, line) + "unexpected " + what + (depth_ >= 1 && !key_.empty() ? " in the entry \"" + key_ + "\"" : std::string()) +
                      "; each entry must be \"word\": [\"pin yin\", frequency]");
  }

  std::string path_;
  const size_t* newlines_;
  std::vector<SourceWord>* out_;
  // 0 outside the table, 1 inside the outer object, 2 inside an entry's array.
  int depth_ = 0;
  // Index of the element expected next in the array: 0 the reading, 1 the frequency, 2 when the
  // entry is complete.
  int field_ = 0;
  std::string key_;
  size_t keyLine_ = 0;
  std::string reading_;
  double count_ = 0;
};

// A small scanner over the dict1.mjs table with line numbers for messages.
class Scanner {
 public:
  Scanner(const std::string& path, const std::string& text, size_t pos, size_t line)
      : path_(path), text_(text), pos_(pos), line_(line) {}

  void SkipBlank() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') ++line_;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++pos_;
    }
  }
  // Skips blanks first but does not consume c, so callers can test for a closing bracket and then
  // call Expect.
  bool At(char c) {
    SkipBlank();
    return pos_ < text_.size() && text_[pos_] == c;
  }
  void Expect(char c, const char* what) {
    if (!At(c)) Fail(std::string("expected ") + what);
    ++pos_;
  }
  std::string Quoted() {
    SkipBlank();
    if (pos_ >= text_.size() || (text_[pos_] != '\'' && text_[pos_] != '"')) Fail("expected a quoted string");
    char q = text_[pos_++];
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != q) {
      // Escapes are refused rather than decoded, so the returned text is exactly what stands
      // between the quotes.
      if (text_[pos_] == '\n' || text_[pos_] == '\\') Fail("unsupported string");
      ++pos_;
    }
    if (pos_ >= text_.size()) Fail("unterminated string");
    // Takes the text up to the closing quote and steps past that quote in the same expression.
    return text_.substr(start, pos_++ - start);
  }
  std::string Key() {
    SkipBlank();
    // Keys may be quoted or bare, as in a JavaScript object literal.
    if (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '"')) return Quoted();
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ':' && text_[pos_] != ' ' && text_[pos_] != '\n' && text_[pos_] != ',' &&
           text_[pos_] != '[' && text_[pos_] != '}')
      ++pos_;
    if (pos_ == start) Fail("expected a reading");
    return text_.substr(start, pos_ - start);
  }
  [[noreturn]] void Fail(const std::string& what) { throw SourceError(Where(path_, line_) + what + " in the reading table"); }
  size_t line() const { return line_; }

 private:
  // References, not copies: the path and the text must outlive the scanner.
  const std::string& path_;
  const std::string& text_;
  size_t pos_;
  size_t line_;
};

// Keeps a phrase's reading once, with its highest weight; readings that are
// not plain syllables are skipped.
void AddPhraseReading(const std::string& text, const std::string& code, double weight,
                      std::map<std::string, std::vector<PhraseReading>>* phrases) {
  std::vector<std::string> syllables;
  std::istringstream in(code);
  std::string s;
  while (in >> s) syllables.push_back(CanonicalSyllable(s));
  // Phrases need at least two syllables and one per character. The check comes before the map
  // access, so a skipped phrase leaves no empty list behind.
  if (syllables.size() < 2 || Utf8Chars(text).size() != syllables.size()) return;
  std::vector<PhraseReading>& list = (*phrases)[text];
  for (PhraseReading& r : list)
    if (r.syllables == syllables) {
      r.weight = std::max(r.weight, weight);
      return;
    }
  list.push_back(PhraseReading{syllables, weight});
}

// "zhang4 hao4" (a tone digit after each syllable, u: for ü, r5 for the
// r of erhua) as canonical toneless syllables; false for a reading with a
// syllable that is not pinyin (a Latin letter, a digit).
bool NumberedSyllables(const std::string& reading, std::vector<std::string>* out) {
  std::istringstream in(reading);
  std::string s;
  while (in >> s) {
    // Each syllable needs a tone digit from 1 to 5 after at least one other character. On failure
    // *out may hold the syllables read so far, so callers must discard it.
    if (s.size() < 2 || s.back() < '1' || s.back() > '5') return false;
    s.pop_back();
    std::string code;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
      // "lu:e4" loses its digit, then l is copied, "u:" becomes v and e follows, giving "lve".
      if (c == 'u' && i + 1 < s.size() && s[i + 1] == ':') {
        code += 'v';
        ++i;
      } else if (c >= 'a' && c <= 'z') {
        code += c;
      } else {
        return false;
      }
    }
    if (code == "r") code = "er";
    out->push_back(CanonicalSyllable(code));
  }
  return !out->empty();
}

// A definition that only names the text a variant or an erroneous form of
// another ("variant of 账[zhang4]", "old variant of ...", "erroneous variant
// of ...", "(archaic) variant of ...").
bool IsVariantDefinition(const std::string& d) {
  size_t at = 0;
  if (d.compare(0, 1, "(") == 0) {
    // Skips a short remark in front: in "(archaic) variant of ..." the bracket closes at 8, so the
    // search starts at 10.
    size_t close = d.find(") ");
    if (close != std::string::npos && close < 20) at = close + 2;
  }
  // At most one word before "variant of".
  size_t v = d.find("variant of ", at);
  // The space count allows one word in between, and the character before the match must be a
  // space, so "invariant of" does not qualify. For "old variant of" v is 4 with one space before
  // it.
  if (v != std::string::npos && v - at <= 24 && std::count(d.begin() + long(at), d.begin() + long(v), ' ') <= 1 &&
      (v == at || d[v - 1] == ' '))
    return true;
  return d.compare(at, 10, "erroneous ") == 0 || d.compare(at, 15, "misspelling of ") == 0;
}

// The simplified text a variant definition names ("variant of 賬|账[zhang4]"
// gives 账, "variant of 好像[hao3 xiang4]" 好像); empty when none.
std::string VariantTarget(const std::string& d) {
  size_t v = d.find("variant of ");
  if (v == std::string::npos) return std::string();
  // 11 is the length of "variant of "; the name ends at a bracket, blank or punctuation mark, or
  // at the end of the text.
  size_t start = v + 11, end = d.find_first_of("[ ,;)", start);
  std::string target = d.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t bar = target.find('|');
  // With both forms given as traditional|simplified, only the part after the bar is kept.
  if (bar != std::string::npos) target = target.substr(bar + 1);
  return target;
}

// True when every character of the UTF-8 text is a CJK ideograph (U+3400
// to U+9FFF).
bool AllIdeographs(const std::string& text) {
  // Characters in this range take three bytes each in UTF-8. Empty text is refused too, which also
  // discards the empty result of VariantTarget.
  if (text.empty() || text.size() % 3 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 3) {
    unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]);
    // U+3400 is E3 90 80 and U+9FFF is E9 BF BF, so lead byte E3 needs the extra test on the
    // second byte. The remaining bytes are not checked, so the text must already be valid UTF-8.
    if (a < 0xE3 || a > 0xE9 || (a == 0xE3 && b < 0x90)) return false;
  }
  return true;
}

// A definition of a person or a place: "Wang Hongwen (1935-1992), ...",
// "Xuyong county in Luzhou", "surname Wang", "see 渝中區|渝中区[...]".
bool IsNameDefinition(const std::string& definition) {
  std::string d = definition;
  for (char& c : d)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  // Matched as substrings of the lowercased text. A leading blank restricts a mark to the start of
  // a word: " city" does not match "capacity". Common words such as "general" match widely, so the
  // result is only meaningful together with a capitalized reading, as ReadReferenceDictionary uses
  // it.
  static const char* const kMarks[] = {"county",  "district", " city",     "province", "prefecture", " town",  "village",
                                       " river",  "mountain", " lake",     "island",   "peninsula",  "capital", " state",
                                       "region",  "dynasty",  "surname",   "emperor",  " king ",     "queen",   "(c. ",
                                       " bc)",    "name",     "general",   "poet",     "writer",     "painter", "politician",
                                       "author",  "novel",    "character", "founder",  "minister",   "prince",  "temple"};
  for (const char* m : kMarks)
    if (d.find(m) != std::string::npos) return true;
  // An opening bracket followed by three digits is taken as a year, as in "(1935-1992)".
  for (size_t i = d.find('('); i != std::string::npos; i = d.find('(', i + 1))
    if (i + 3 < d.size() && isdigit((unsigned char)d[i + 1]) && isdigit((unsigned char)d[i + 2]) && isdigit((unsigned char)d[i + 3]))
      return true;
  return d.compare(0, 4, "see ") == 0;
}

}  // namespace

std::string ReadWholeFile(const std::string& path, const std::string& what) {
  // Binary mode leaves the bytes unchanged, so the line-based readers strip a trailing '\r'
  // themselves.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError("cannot open " + what + " " + path + ": " + std::strerror(errno));
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) throw SourceError("cannot read " + what + " " + path);
  return buffer.str();
}

std::vector<SourceWord> ReadWordList(const std::string& path) {
  std::string text = ReadWholeFile(path, "word list");
  std::vector<SourceWord> words;
  size_t newlines = 0;
  WordListSax sax(path, &newlines, &words);
  // Both iterators point at the same counter, but only the first one moves; text, newlines and
  // words stay alive for the whole parse.
  LineCountingIterator first{text.data(), &newlines};
  LineCountingIterator last{text.data() + text.size(), &newlines};
  // The result needs no check, because the handler's callbacks either return true or throw.
  nlohmann::json::sax_parse(first, last, &sax);
  return words;
}

// Turns the table round: the file lists the characters under each reading, the result lists the
// readings under each character.
std::map<std::string, std::vector<std::string>> ReadCharReadings(const std::string& path) {
  std::string text = ReadWholeFile(path, "reading table");
  const std::string marker = "const map = {";
  size_t at = text.find(marker);
  if (at == std::string::npos) throw SourceError(Where(path, 1) + "no \"" + marker + "\" table");
  size_t line = 1;
  // Counts the lines before the table so that the scanner's messages give line numbers of the
  // whole file.
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n') ++line;
  Scanner scan(path, text, at + marker.size(), line);
  std::map<std::string, std::vector<std::string>> readings;
  // The closing brace is tested again after each comma, so a trailing comma is accepted, here and
  // in the character lists.
  while (!scan.At('}')) {
    std::string key = scan.Key();
    size_t keyLine = scan.line();
    std::vector<std::string> syllables = TonelessSyllables(key);
    scan.Expect(':', "':' after the reading");
    scan.Expect('[', "'[' opening the characters");
    while (!scan.At(']')) {
      std::string ch = scan.Quoted();
      if (Utf16Length(ch) < 1 || Utf8Chars(ch).size() != 1)
        throw SourceError(Where(path, keyLine) + "\"" + ch + "\" is not one character in the reading table");
      // Creates the character's list even if the key yields no syllables, so a list in the result
      // can be empty.
      std::vector<std::string>& list = readings[ch];
      for (const std::string& s : syllables) {
        std::string canon = CanonicalSyllable(s);
        bool known = false;
        // Keys that lead to the same canonical syllable add it once, and the order of first
        // appearance is kept.
        for (const std::string& r : list) known = known || r == canon;
        if (!known) list.push_back(canon);
      }
      if (!scan.At(']')) scan.Expect(',', "',' or ']' after a character");
    }
    scan.Expect(']', "']'");
    if (!scan.At('}')) scan.Expect(',', "',' or '}' after an entry");
  }
  return readings;
}

std::map<std::string, std::map<std::string, double>> ReadReadingWeights(const std::string& path,
                                                                        std::map<std::string, std::vector<PhraseReading>>* phrases) {
  std::string text = ReadWholeFile(path, "reading weights");
  std::map<std::string, std::map<std::string, double>> weights;
  std::istringstream in(text);
  std::string lineText;
  size_t line = 0;
  bool inHeader = true;
  while (std::getline(in, lineText)) {
    ++line;
    if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
    if (inHeader) {
      // Everything up to the line "..." is ignored, whatever it contains.
      if (lineText == "...") inHeader = false;
      continue;
    }
    if (lineText.empty() || lineText[0] == '#') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    // Splits at each tab and keeps empty fields, so a trailing tab gives an empty weight, which is
    // rejected below.
    for (;;) {
      size_t tab = lineText.find('\t', start);
      fields.push_back(lineText.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    if (fields.size() < 2 || fields.size() > 3 || fields[0].empty() || Utf16Length(fields[0]) < 0)
      throw SourceError(Where(path, line) + "expected \"text<TAB>pin yin<TAB>weight\"");
    const std::string& code = fields[1];
    if (code.empty() || code.find_first_not_of("abcdefghijklmnopqrstuvwxyz ") != std::string::npos)
      throw SourceError(Where(path, line) + "the reading \"" + code + "\" is not lowercase pinyin");
    // A row without a weight column is still recorded, with weight 0.
    double weight = 0;
    if (fields.size() == 3) {
      const std::string& w = fields[2];
      if (w.empty() || w.find_first_not_of("0123456789") != std::string::npos)
        throw SourceError(Where(path, line) + "the weight \"" + w + "\" is not a whole number");
      // Parsed without exceptions: a weight too large for a double is a
      // malformed line like any other.
      errno = 0;
      weight = std::strtod(w.c_str(), nullptr);
      if (errno == ERANGE || !std::isfinite(weight))
        throw SourceError(Where(path, line) + "the weight \"" + w + "\" is too large");
    }
    // A row counts as a phrase if its text is not one character or its reading has a blank. One
    // character with two syllables also comes here, and AddPhraseReading drops it because the
    // numbers differ.
    if (Utf8Chars(fields[0]).size() != 1 || code.find(' ') != std::string::npos) {
      if (phrases != nullptr) AddPhraseReading(fields[0], code, weight, phrases);
      continue;
    }
    // A new slot starts at 0, so repeated rows, and spellings with the same canonical form, leave
    // the highest weight.
    double& slot = weights[fields[0]][CanonicalSyllable(code)];
    slot = std::max(slot, weight);
  }
  // An empty file has no line at all; the message then names line 1.
  if (inHeader) throw SourceError(Where(path, line == 0 ? 1 : line) + "no \"...\" line ending the header");
  return weights;
}

std::unordered_map<std::string, double> ReadCorpusCounts(const std::string& path,
                                                         std::unordered_map<std::string, std::string>* tags) {
  std::string text = ReadWholeFile(path, "corpus counts");
  std::unordered_map<std::string, double> counts;
  size_t line = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string lineText = text.substr(pos, end - pos);
    // On a last line without a line end, pos passes the size and the loop stops.
    pos = end + 1;
    ++line;
    if (!lineText.empty() && lineText.back() == '\r') lineText.pop_back();
    if (lineText.empty()) continue;
    size_t blank = lineText.find(' ');
    if (blank == 0 || blank == std::string::npos) throw SourceError(Where(path, line) + "expected \"word count [tag]\"");
    // The tag is optional. In "word 12 n" the blanks are at 4 and 7, so the count has 7 - 4 - 1 =
    // 2 characters.
    size_t countEnd = lineText.find(' ', blank + 1);
    std::string count = lineText.substr(blank + 1, countEnd == std::string::npos ? std::string::npos : countEnd - blank - 1);
    // At most 15 digits keeps the number below 2^53, so the double holds it exactly and std::stod
    // cannot overflow.
    if (count.empty() || count.size() > 15 || count.find_first_not_of("0123456789") != std::string::npos)
      throw SourceError(Where(path, line) + "the count \"" + count + "\" is not a whole number");
    std::string word = lineText.substr(0, blank);
    if (Utf16Length(word) < 1) throw SourceError(Where(path, line) + "the word is not UTF-8 text");
    double value = std::stod(count);
    auto it = counts.find(word);
    // The highest count of a repeated word wins; on a tie the first row stays, together with its
    // tag.
    if (it != counts.end() && it->second >= value) continue;
    counts[word] = value;
    if (tags != nullptr) (*tags)[word] = countEnd == std::string::npos ? std::string() : lineText.substr(countEnd + 1);
  }
  return counts;
}

std::map<std::string, ReferenceWord> ReadReferenceDictionary(const std::string& path) {
  std::string text = ReadWholeFile(path, "reference dictionary");
  const std::string marker = "export default";
  size_t at = text.find(marker);
  if (at == std::string::npos) throw SourceError(Where(path, 1) + "no \"" + marker + "\" object");
  // The last argument turns exceptions off, so bad JSON comes back as a discarded value. Only
  // whitespace may follow the object, because the parser must reach the end of the text.
  nlohmann::json doc = nlohmann::json::parse(text.begin() + long(at + marker.size()), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("all") || !doc["all"].is_array())
    throw SourceError(Where(path, 1) + "expected {\"all\": [[traditional, simplified, reading, definitions, ...], ...]}");
  std::map<std::string, ReferenceWord> words;
  size_t index = 0;
  // The parsed document carries no line numbers, so messages give the entry's position, counted
  // from 1.
  for (const nlohmann::json& e : doc["all"]) {
    ++index;
    if (!e.is_array() || e.size() < 4 || !e[1].is_string() || !e[2].is_string() || !(e[3].is_string() || e[3].is_array()))
      throw SourceError(path + ": entry " + std::to_string(index) + ": expected [traditional, simplified, reading, definitions, ...]");
    std::string simplified = e[1].get<std::string>();
    std::string reading = e[2].get<std::string>();
    std::vector<std::string> syllables;
    // Chinese characters only (no 421, no AA制, no ㄅㄧㄤˋ).
    if (!AllIdeographs(simplified)) continue;
    // One syllable per character is required, so each stored reading lines up with its text.
    if (!NumberedSyllables(reading, &syllables) || Utf8Chars(simplified).size() != syllables.size()) continue;
    std::vector<std::string> definitions;
    if (e[3].is_string()) definitions.push_back(e[3].get<std::string>());
    for (const nlohmann::json& d : e[3])
      if (d.is_string()) definitions.push_back(d.get<std::string>());
    // variant holds only if there is a definition and all of them are variant definitions; one
    // name-like definition is enough for nameLike.
    bool variant = !definitions.empty(), nameLike = false;
    std::vector<std::string> targets;
    for (const std::string& d : definitions) {
      bool isVariant = IsVariantDefinition(d);
      variant = variant && isVariant;
      nameLike = nameLike || IsNameDefinition(d);
      std::string target = isVariant ? VariantTarget(d) : std::string();
      // A text is not listed as a variant of itself.
      if (target != simplified && AllIdeographs(target)) targets.push_back(target);
    }
    // Entries with the same simplified text share one record, so everything below adds to what
    // earlier entries left.
    ReferenceWord& w = words[simplified];
    for (const std::string& t : targets)
      if (std::find(w.variantOf.begin(), w.variantOf.end(), t) == w.variantOf.end()) w.variantOf.push_back(t);
    for (const std::string& d : definitions)
      if (std::find(w.definitions.begin(), w.definitions.end(), d) == w.definitions.end()) w.definitions.push_back(d);
    // Tones are gone by now, so readings that differ only in tone are stored once.
    if (std::find(w.readings.begin(), w.readings.end(), syllables) == w.readings.end()) w.readings.push_back(syllables);
    // A capital letter begins the reading of a proper name (Wei1 xin4 微信,
    // Wang2 Hong2 wen2 王洪文): a word of everyday use unless a definition
    // names a person or a place.
    bool proper = !reading.empty() && reading[0] >= 'A' && reading[0] <= 'Z';
    // Both flags can end up set on one text: "Wang2" defined as a surname sets name, while "wang2"
    // meaning king sets common.
    if (!proper || !nameLike) w.common = true;
    if (proper && nameLike) w.name = true;
    // One entry with any other kind of definition clears the flag, and later entries cannot set it
    // again.
    w.variant = w.variant && variant;
  }
  return words;
}

}  // namespace dict
