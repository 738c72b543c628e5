// The syllable table and the cutting of typed letters into syllables.
//
// How ambiguous spellings are cut: every reading of the letters counts. A
// cut point b is offered when some reading of the whole code puts a syllable
// boundary at b, that is, when the letters before b are whole syllables and
// the letters after b are syllables too, the last of them possibly not yet
// complete (the user may still be typing it). So:
//   henhao    hen|hao only: he|nhao would leave "nh", which begins no syllable;
//   xian      xian, and xi|an: the cut point 2 is offered;
//   fangan    fang|an and fan|gan: both 4 and 3, longest first;
//   womenq    wo|men|q...: 5 and 2 ("q" begins a syllable).
// The interjection syllables without a vowel (n, ng, m, hm) are left out of
// the table: with them nearly every n or m would be a boundary, and he|n|hao
// would cut hen in two.
#include "ime/engine/pinyin_syllables.h"

#include <cstring>

#include "ime/engine/code_table.h"

namespace {

// Sorted byte-wise, for the binary search. ü is written v; the spellings
// lue and nue are kept beside lve and nve, as both are typed.
const char* const kSyllables[] = {
    "a", "ai", "an", "ang", "ao", "ba", "bai", "ban", "bang", "bao", "bei", "ben", "beng", "bi", "bian",
    "biao", "bie", "bin", "bing", "bo", "bu", "ca", "cai", "can", "cang", "cao", "ce", "cei", "cen",
    "ceng", "cha", "chai", "chan", "chang", "chao", "che", "chen", "cheng", "chi", "chong", "chou",
    "chu", "chua", "chuai", "chuan", "chuang", "chui", "chun", "chuo", "ci", "cong", "cou", "cu",
    "cuan", "cui", "cun", "cuo", "da", "dai", "dan", "dang", "dao", "de", "dei", "den", "deng", "di",
    "dia", "dian", "diao", "die", "ding", "diu", "dong", "dou", "du", "duan", "dui", "dun", "duo", "e",
    "ei", "en", "eng", "er", "fa", "fan", "fang", "fei", "fen", "feng", "fo", "fou", "fu", "ga", "gai",
    "gan", "gang", "gao", "ge", "gei", "gen", "geng", "gong", "gou", "gu", "gua", "guai", "guan",
    "guang", "gui", "gun", "guo", "ha", "hai", "han", "hang", "hao", "he", "hei", "hen", "heng", "hong",
    "hou", "hu", "hua", "huai", "huan", "huang", "hui", "hun", "huo", "ji", "jia", "jian", "jiang",
    "jiao", "jie", "jin", "jing", "jiong", "jiu", "ju", "juan", "jue", "jun", "ka", "kai", "kan",
    "kang", "kao", "ke", "kei", "ken", "keng", "kong", "kou", "ku", "kua", "kuai", "kuan", "kuang",
    "kui", "kun", "kuo", "la", "lai", "lan", "lang", "lao", "le", "lei", "leng", "li", "lia", "lian",
    "liang", "liao", "lie", "lin", "ling", "liu", "lo", "long", "lou", "lu", "luan", "lue", "lun",
    "luo", "lv", "lve", "ma", "mai", "man", "mang", "mao", "me", "mei", "men", "meng", "mi", "mian",
    "miao", "mie", "min", "ming", "miu", "mo", "mou", "mu", "na", "nai", "nan", "nang", "nao", "ne",
    "nei", "nen", "neng", "ni", "nian", "niang", "niao", "nie", "nin", "ning", "niu", "nong", "nou",
    "nu", "nuan", "nue", "nun", "nuo", "nv", "nve", "o", "ou", "pa", "pai", "pan", "pang", "pao", "pei",
    "pen", "peng", "pi", "pian", "piao", "pie", "pin", "ping", "po", "pou", "pu", "qi", "qia", "qian",
    "qiang", "qiao", "qie", "qin", "qing", "qiong", "qiu", "qu", "quan", "que", "qun", "ran", "rang",
    "rao", "re", "ren", "reng", "ri", "rong", "rou", "ru", "rua", "ruan", "rui", "run", "ruo", "sa",
    "sai", "san", "sang", "sao", "se", "sen", "seng", "sha", "shai", "shan", "shang", "shao", "she",
    "shei", "shen", "sheng", "shi", "shou", "shu", "shua", "shuai", "shuan", "shuang", "shui", "shun",
    "shuo", "si", "song", "sou", "su", "suan", "sui", "sun", "suo", "ta", "tai", "tan", "tang", "tao",
    "te", "tei", "teng", "ti", "tian", "tiao", "tie", "ting", "tong", "tou", "tu", "tuan", "tui", "tun",
    "tuo", "wa", "wai", "wan", "wang", "wei", "wen", "weng", "wo", "wu", "xi", "xia", "xian", "xiang",
    "xiao", "xie", "xin", "xing", "xiong", "xiu", "xu", "xuan", "xue", "xun", "ya", "yan", "yang",
    "yao", "ye", "yi", "yin", "ying", "yo", "yong", "you", "yu", "yuan", "yue", "yun", "za", "zai",
    "zan", "zang", "zao", "ze", "zei", "zen", "zeng", "zha", "zhai", "zhan", "zhang", "zhao", "zhe",
    "zhei", "zhen", "zheng", "zhi", "zhong", "zhou", "zhu", "zhua", "zhuai", "zhuan", "zhuang", "zhui",
    "zhun", "zhuo", "zi", "zong", "zou", "zu", "zuan", "zui", "zun", "zuo",
};
const int kSyllableCount = int(sizeof kSyllables / sizeof kSyllables[0]);
const size_t kLongestSyllable = 6;

// Compares letters[0..length) with a syllable as strcmp would compare the
// terminated letters.
int Compare(const char* letters, size_t length, const char* syllable) {
  int c = strncmp(letters, syllable, length);
  if (c != 0) return c;
  return syllable[length] == 0 ? 0 : -1;
}

// The index of the first syllable not below the letters (kSyllableCount when none).
int LowerBound(const char* letters, size_t length) {
  int low = 0, high = kSyllableCount;
  while (low < high) {
    int mid = (low + high) / 2;
    if (Compare(letters, length, kSyllables[mid]) > 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return low;
}

}  // namespace

bool IsPinyinSyllable(const char* letters, size_t length) {
  if (length == 0 || length > kLongestSyllable) return false;
  int i = LowerBound(letters, length);
  return i < kSyllableCount && Compare(letters, length, kSyllables[i]) == 0;
}

bool BeginsPinyinSyllable(const char* letters, size_t length) {
  if (length == 0 || length > kLongestSyllable) return false;
  // The first syllable not below the letters begins with them, if any does.
  int i = LowerBound(letters, length);
  return i < kSyllableCount && strncmp(letters, kSyllables[i], length) == 0;
}

namespace {

const char kApostrophe = '\'';

// Whether code[from..to) holds no apostrophe.
bool LettersOnly(const char* code, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) {
    if (code[i] == kApostrophe) return false;
  }
  return true;
}

// The cuts of the first limit characters of code, none shorter than
// shortest. Apostrophes are boundaries that every reading keeps.
int FindCuts(const char* code, size_t limit, size_t shortest, int32_t* lengths) {
  size_t n = 0;
  while (n < limit && code[n] != 0) ++n;
  // whole[b]: code[0..b) reads as whole syllables.
  // rest[b]: code[b..n) reads as syllables, the last possibly incomplete.
  bool whole[kMaxSpellingLetters + 1] = {};
  bool rest[kMaxSpellingLetters + 1] = {};
  whole[0] = true;
  for (size_t b = 1; b <= n; ++b) {
    if (code[b - 1] == kApostrophe) {
      whole[b] = whole[b - 1];
      continue;
    }
    for (size_t a = b > kLongestSyllable ? b - kLongestSyllable : 0; a < b && !whole[b]; ++a) {
      whole[b] = whole[a] && LettersOnly(code, a, b) && IsPinyinSyllable(code + a, b - a);
    }
  }
  rest[n] = true;
  for (size_t b = n; b-- > 0;) {
    if (code[b] == kApostrophe) {
      rest[b] = rest[b + 1];
      continue;
    }
    rest[b] = LettersOnly(code, b, n) && BeginsPinyinSyllable(code + b, n - b);
    for (size_t e = b + 1; e <= n && e - b <= kLongestSyllable && !rest[b]; ++e) {
      rest[b] = rest[e] && LettersOnly(code, b, e) && IsPinyinSyllable(code + b, e - b);
    }
  }
  // The last letter: a cut leaves at least one letter after it.
  size_t last = n;
  while (last > 0 && code[last - 1] == kApostrophe) --last;
  int count = 0;
  for (size_t b = last; b-- > shortest;) {
    if (code[b - 1] == kApostrophe) continue;
    if (whole[b] && rest[b] && count < kMaxSplitPoints) lengths[count++] = int32_t(b);
  }
  return count;
}

}  // namespace

size_t SpellingLetters(const char* code, size_t length, char* letters, int32_t* groups) {
  size_t n = 0;
  int32_t runs = 1;
  bool apart = false;  // an apostrophe since the last letter
  for (size_t i = 0; i < length && code[i] != 0 && n < size_t(kMaxSpellingLetters); ++i) {
    if (code[i] == kApostrophe) {
      apart = n > 0;
      continue;
    }
    if (apart) ++runs;
    apart = false;
    letters[n++] = code[i];
  }
  letters[n] = 0;
  *groups = runs;
  return n;
}

int FindSyllableCuts(const char* code, int32_t* lengths) { return FindCuts(code, size_t(kMaxCodeLetters), 2, lengths); }

int FindSpellingCuts(const char* code, int32_t* lengths) {
  return FindCuts(code, size_t(kMaxSpellingLetters), 1, lengths);
}
