/*
 * Builds a synthetic pinyin table with its index files, writes them to disk and opens the engine
 * over them. One seeded Rng runs through the weighting of syllables, the dealing of characters and
 * the making of phrases, so adding or reordering a draw changes the bytes that follow. The entries
 * are then sorted and laid out in one pass that notes block and association offsets as the table
 * grows. Installing comes before opening, because it sets the device root and writes the files the
 * engine opens.
 */
#include "tools/bench/bench_dictionary.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_set>

#include "ime/engine/candidate_line.h"
#include "ime/engine/code_table.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "platform/platform.h"
#include "platform/posix/device_root.h"
#include "platform/posix/fake_bar.h"
#include "platform/posix/fake_registry.h"
#include "tools/bench/assoc_lines.h"
#include "tools/dict/finer_index.h"

namespace {

// The size of the real dictionary.
const size_t kTargetLines = 350000;
const size_t kOneLetterLines = 10;  // entries under a bare initial
const int kMaxCodeLength = 15;      // what the composition can hold

const char kSyllables[] =
    "a ai an ang ao "
    "ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu "
    "ca cai can cang cao ce cen ceng cha chai chan chang chao che chen cheng chi chong chou chu chua chuai "
    "chuan chuang chui chun chuo ci cong cou cu cuan cui cun cuo "
    "da dai dan dang dao de dei den deng di dia dian diao die ding diu dong dou du duan dui dun duo "
    "e ei en eng er "
    "fa fan fang fei fen feng fo fou fu "
    "ga gai gan gang gao ge gei gen geng gong gou gu gua guai guan guang gui gun guo "
    "ha hai han hang hao he hei hen heng hong hou hu hua huai huan huang hui hun huo "
    "ji jia jian jiang jiao jie jin jing jiong jiu ju juan jue jun "
    "ka kai kan kang kao ke kei ken keng kong kou ku kua kuai kuan kuang kui kun kuo "
    "la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu lo long lou lu luan lun luo lv lve "
    "ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu "
    "na nai nan nang nao ne nei nen neng ni nian niang niao nie nin ning niu nong nou nu nuan nuo nv nve "
    "o ou "
    "pa pai pan pang pao pei pen peng pi pian piao pie pin ping po pou pu "
    "qi qia qian qiang qiao qie qin qing qiong qiu qu quan que qun "
    "ran rang rao re ren reng ri rong rou ru rua ruan rui run ruo "
    "sa sai san sang sao se sen seng sha shai shan shang shao she shei shen sheng shi shou shu shua shuai "
    "shuan shuang shui shun shuo si song sou su suan sui sun suo "
    "ta tai tan tang tao te teng ti tian tiao tie ting tong tou tu tuan tui tun tuo "
    "wa wai wan wang wei wen weng wo wu "
    "xi xia xian xiang xiao xie xin xing xiong xiu xu xuan xue xun "
    "ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun "
    "za zai zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhei zhen zheng zhi zhong zhou zhu "
    "zhua zhuai zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo";

// Syllables that real text uses far more than the others; their weight is
// raised so the blocks have the real dictionary's uneven sizes.
const char* const kHeavySyllables[] = {
    "shi", "ji",  "zhi",  "yi",   "xi",   "li",   "qi",   "jian", "xian", "jing", "sheng", "zhong", "shu",
    "zhu", "jie", "xing", "yu",   "shang", "sheng", "zheng", "zhan", "chu", "chang", "jin",  "xin",   "qing",
    "jia", "xiao", "shen", "shan", "zhuan", "jiang", "xiang", "qian", "lian", "ling", "zhao", "shou",
};

struct Rng {
  uint64_t state;
  uint64_t Next() {  // splitmix64: the same numbers on every platform
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits over 2^53 give a value from 0 up to but not including 1; PickChar and
  // PickSyllable rely on it staying below 1 to keep their indexes in range.
  double Unit() { return double(Next() >> 11) / double(1ull << 53); }
  // n must not be zero.
  size_t Below(size_t n) { return size_t(Next() % n); }
};

struct Syllable {
  std::string letters;
  double weight;
  std::vector<std::string> chars;  // GBK, two bytes each; each character belongs to one syllable
};

struct Entry {
  std::string code;
  std::string text;
  bool initialOnly;  // a character offered under its bare initial
};

std::vector<Syllable> MakeSyllables(Rng& rng) {
  std::vector<Syllable> out;
  std::string all = kSyllables;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t next = all.find(' ', pos);
    if (next == std::string::npos) next = all.size();
    // Empty pieces between blanks are skipped before a weight is drawn, so they do not shift the
    // random sequence.
    if (next > pos) {
      Syllable s;
      s.letters = all.substr(pos, next - pos);
      // Weights run from 0.3 to just under 1.3 before the heavy ones are raised.
      s.weight = 0.3 + rng.Unit();
      for (const char* heavy : kHeavySyllables) {
        if (s.letters == heavy) s.weight *= 1.8;
      }
      out.push_back(s);
    }
    pos = next + 1;
  }
  return out;
}

// The GB2312 hanzi (rows 0xB0 to 0xF7), shuffled and dealt to the syllables
// in proportion to their weight.
void DealCharacters(std::vector<Syllable>& syllables, Rng& rng) {
  std::vector<std::string> hanzi;
  for (int row = 0xB0; row <= 0xF7; ++row) {
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      if (row == 0xD7 && cell > 0xF9) continue;  // the unassigned end of level 1
      hanzi.push_back(std::string{char(row), char(cell)});
    }
  }
  // A Fisher-Yates shuffle on the local Rng; std::shuffle may give different orders under
  // different standard libraries.
  for (size_t i = hanzi.size() - 1; i > 0; --i) std::swap(hanzi[i], hanzi[rng.Below(i + 1)]);
  double total = 0;
  for (const Syllable& s : syllables) total += s.weight;
  size_t next = 0;
  for (Syllable& s : syllables) {
    // With a total weight of 400, a syllable of weight 1 gets 6000 / 400 = 15 characters. The
    // minimum of 3 matters because later steps take chars[0] and index into chars without checking
    // for an empty list.
    size_t n = std::max<size_t>(3, size_t(6000 * s.weight / total));
    for (size_t i = 0; i < n && next < hanzi.size(); ++i) s.chars.push_back(hanzi[next++]);
  }
}

// Common characters of a syllable come first and are chosen most often.
const std::string& PickChar(const Syllable& s, Rng& rng) {
  double u = rng.Unit();
  // Squaring u favours the front: with 20 characters, u = 0.5 gives index 5, so half of the draws
  // fall on the first five.
  return s.chars[size_t(double(s.chars.size()) * u * u)];
}

// Finds the first running sum above u. With sums 1, 3, 6 and u = 2 the result is index 1, so a
// syllable is picked in proportion to its weight.
size_t PickSyllable(const std::vector<double>& cumulative, Rng& rng) {
  double u = rng.Unit() * cumulative.back();
  return size_t(std::upper_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin());
}

// Makes single characters first, then the entries under bare initials, then random phrases until
// the count reaches targetLines, which includes the earlier entries.
std::vector<Entry> MakeEntries(const std::vector<Syllable>& syllables, Rng& rng, size_t targetLines) {
  std::vector<Entry> entries;
  std::unordered_set<std::string> seen;
  auto add = [&](const std::string& code, const std::string& text, bool initialOnly) {
    if (code.size() > size_t(kMaxCodeLength)) return;
    // The pair of code and text must be new; the same text may still appear under another code.
    // For a syllable that is itself one letter, such as "a", the later bare-initial entry is
    // dropped here and the ordinary one stays.
    if (!seen.insert(code + ' ' + text).second) return;
    entries.push_back(Entry{code, text, initialOnly});
  };
  for (const Syllable& s : syllables) {
    for (const std::string& c : s.chars) add(s.letters, c, false);
  }
  // Under each initial, the first characters of its heaviest syllables.
  for (char initial = 'a'; initial <= 'z'; ++initial) {
    std::vector<const Syllable*> under;
    for (const Syllable& s : syllables) {
      if (s.letters[0] == initial) under.push_back(&s);
    }
    std::stable_sort(under.begin(), under.end(),
                     [](const Syllable* a, const Syllable* b) { return a->weight > b->weight; });
    // Letters that begin no syllable, such as "i", "u" and "v", leave the list empty and add
    // nothing.
    for (size_t i = 0; i < under.size() && i < kOneLetterLines; ++i) {
      add(std::string(1, initial), under[i]->chars[0], true);
    }
  }
  std::vector<double> cumulative;
  double sum = 0;
  for (const Syllable& s : syllables) cumulative.push_back(sum += s.weight);
  while (entries.size() < targetLines) {
    double u = rng.Unit();
    // Draws 60% two-character, 25% three-character and 15% four-character phrases. The share of
    // long ones in the table is lower, because add refuses codes over 15 letters: three six-letter
    // syllables already make 18. A refused phrase just leads to another draw.
    int count = u < 0.60 ? 2 : u < 0.85 ? 3 : 4;
    std::string code, text;
    for (int i = 0; i < count; ++i) {
      const Syllable& s = syllables[PickSyllable(cumulative, rng)];
      code += s.letters;
      text += PickChar(s, rng);
    }
    add(code, text, false);
  }
  return entries;
}

// Keys are three bytes wide: "a" becomes "a" and two blanks, "nihao" becomes "ni" and one blank. A
// one-letter code therefore has a block apart from the two-letter ones.
std::string PrefixKey(const std::string& code) { return code.size() == 1 ? code + "  " : code.substr(0, 2) + " "; }

}  // namespace

// The pointer refers into blocks and holds only while that vector is unchanged. A code whose
// prefix has no block gives nullptr.
const BenchBlock* BenchDictionary::BlockOf(const std::string& code) const {
  std::string key = PrefixKey(code);
  for (const BenchBlock& b : blocks) {
    if (PrefixKey(b.prefix) == key) return &b;
  }
  return nullptr;
}

BenchDictionary GenerateBenchDictionary(int times) {
  Rng rng{20240601};
  std::vector<Syllable> syllables = MakeSyllables(rng);
  DealCharacters(syllables, rng);
  std::vector<Entry> entries = MakeEntries(syllables, rng, kTargetLines * size_t(times < 1 ? 1 : times));
  // Sorted by code; within a code the order of making (characters first).
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.code < b.code; });

  BenchDictionary dict;
  std::map<std::string, std::pair<size_t, size_t>> assoc;  // character -> lines whose text begins with it
  std::string lastKey;
  for (const Entry& e : entries) {
    std::string key = PrefixKey(e.code);
    // Sorting has put the codes that share a key next to each other, so a change of key marks a
    // new block. The previous block ends where this one starts, and the last one is closed after
    // the loop.
    if (key != lastKey) {
      if (!dict.blocks.empty()) dict.blocks.back().end = dict.table.size();
      dict.blocks.push_back(BenchBlock{e.code.substr(0, e.code.size() == 1 ? 1 : 2), dict.table.size(), 0});
      dict.prefixIndex += key + std::to_string(dict.table.size()) + "\r\n";
      lastKey = key;
    }
    size_t start = dict.table.size();
    dict.table += e.code + ' ' + e.text + "\r\n";
    // Lines under a bare initial lie far from the character's phrases and
    // stay out of its association range.
    if (!e.initialOnly) {
      // The first two bytes are the first GBK character of the text.
      auto it = assoc.find(e.text.substr(0, 2));
      if (it == assoc.end()) {
        assoc[e.text.substr(0, 2)] = {start, dict.table.size()};
      } else {
        // The range is stretched to the end of this line, so it also takes in lines of other
        // characters lying between.
        it->second.second = dict.table.size();
      }
    }
  }
  dict.blocks.back().end = dict.table.size();
  dict.lines = entries.size();
  for (const auto& a : assoc) {
    dict.assocIndex += a.first + ' ' + std::to_string(a.second.first) + ' ' + std::to_string(a.second.second) + "\r\n";
  }
  dict.assocLines = assoc.size();
  // The table is sorted by code: its ranges say so.
  dict.finerIndex = dict::MakeFinerIndex(dict.table, dict::kFinerIndexMinBlock, true);
  // Its association ranges run over a syllable's lines: the lines of each
  // character's follow-on words are named.
  dict.assocLineIndex = MakeAssocLineIndex(dict.table, dict.assocIndex);

  size_t best = 0;
  for (size_t i = 0; i < dict.blocks.size(); ++i) {
    const BenchBlock& b = dict.blocks[i];
    // A strict comparison keeps the earlier block on a tie.
    if (b.prefix.size() == 2 && b.end - b.start > dict.blocks[best].end - dict.blocks[best].start) best = i;
  }
  dict.largest = best;
  // The first syllable of the block's last line.
  const BenchBlock& big = dict.blocks[best];
  // The block's own final CR is at end - 2, so searching back from end - 3 finds the CR LF before
  // its last line. No match means that line is the first of the table.
  size_t lastLine = dict.table.rfind("\r\n", big.end - 3);
  lastLine = lastLine == std::string::npos ? big.start : lastLine + 2;
  std::string lastCode = dict.table.substr(lastLine, dict.table.find(' ', lastLine) - lastLine);
  for (const Syllable& s : syllables) {
    // The longest matching syllable wins: for a code starting with "shuo", "shu" matches first and
    // "shuo" then replaces it.
    if (lastCode.compare(0, s.letters.size(), s.letters) == 0 && s.letters.size() > dict.lastSyllableOfLargest.size())
      dict.lastSyllableOfLargest = s.letters;
  }
  return dict;
}

namespace {

bool WriteHostFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out);
}

}  // namespace

// An existing folder is no error. The device root is set before the files are written, so it stays
// changed even if a write fails.
bool InstallBenchDictionary(const BenchDictionary& dict, const std::string& root) {
  std::error_code error;
  std::filesystem::create_directories(root + "/Windows", error);
  if (error) return false;
  SetDeviceRoot(root);
  return WriteHostFile(root + "/Windows/Total_MB.txt", dict.table) &&
         WriteHostFile(root + "/Windows/Total_MB.idx", dict.prefixIndex) &&
         WriteHostFile(root + "/Windows/findindex.idx", dict.assocIndex) &&
         WriteHostFile(root + "/Windows/Total_MB.id3", dict.finerIndex) &&
         WriteHostFile(root + "/Windows/findlines.idx", dict.assocLineIndex);
}

// Set partialSelect and sentence before calling this, since their values are copied into the
// registry here.
bool BenchEngine::Open() {
  // The explicit length keeps the zero bytes; built from the bare literal, the string would stop
  // at the first zero.
  const std::string on("\x01\x00\x00\x00", 4);
  FakeRegistryPreset(u"SOFTWARE\\TekaCE", u"4ChStop", kRegDword, on);
  FakeRegistryPreset(u"SOFTWARE\\TekaCE", u"4ChOnly", kRegDword, on);
  const std::string off("\x00\x00\x00\x00", 4);
  FakeRegistryPreset(u"SOFTWARE\\TekaCE", u"PartialSelect", kRegDword, partialSelect ? on : off);
  FakeRegistryPreset(u"SOFTWARE\\TekaCE", u"Sentence", kRegDword, sentence ? on : off);
  LoadEngineModule();
  converter.Create();
  // 936 is the Windows code page for GBK, the encoding of the generated texts.
  converter.SetCodePage(936);
  // A global now points into this object, so it must neither move nor be destroyed before Close.
  ActiveConverter = &converter;
  ResetFakeBar();
  SetCandidateLineWindow(FakeBarWindow());
  ResetEngineState();
  if (!OpenCodeTableFiles(u"\\Windows\\Total_MB.txt")) return false;
  ReadEngineOptions();
  return converter.service != nullptr && IndexFiles.prefix.IsOpen() && IndexFiles.association.IsOpen() &&
         CodeTable.reader.IsOpen();
}

// The global pointers are cleared before the converter they led to is destroyed.
void BenchEngine::Close() {
  SetCandidateLineWindow(nullptr);
  ActiveConverter = nullptr;
  UnloadEngineModule();
  converter.Destroy();
}

std::string MakeTempRoot(const char* tag) {
  const char* tmp = getenv("TMPDIR");
  // An empty TMPDIR counts as unset. A tag "x" then gives "/tmp/x-XXXXXX".
  std::string pattern = std::string(tmp != nullptr && tmp[0] != 0 ? tmp : "/tmp") + "/" + tag + "-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer ending in a zero byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  if (mkdtemp(buffer.data()) == nullptr) return std::string();
  return std::string(buffer.data());
}

void RemoveTempRoot(const std::string& root) {
  // MakeTempRoot returns an empty string on failure, so its result can be passed here unchecked.
  if (root.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(root, error);
}
