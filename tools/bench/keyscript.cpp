// The key-script driver: types a script of keys into the engine as the key
// dispatch does, over the generated dictionary (or one given), and reports
// time, memory and file bytes per key.
//
//   keyscript --time SCRIPT [--dict DIR]       one warm-up, five passes; medians
//   keyscript --time-once SCRIPT [--dict DIR]  one pass, same lines (for callgrind)
//   keyscript --dump SCRIPT [--dict DIR]       a line per key: index, key, ns, bytes read, code, row
//   keyscript --rows SCRIPT [--dict DIR]       a line per key: index, key, code, row, committed text
//   keyscript --model SCRIPT [--dict DIR]      as --dump, each key a callgrind dump of its own
//   keyscript --search-model SCRIPT [--dict DIR]  the sentence search alone: the
//                                              letters make a spelling (<BS> takes one
//                                              back, <ESC> and the blank end it) and each
//                                              key asks for its best sentence; lines and
//                                              dumps as --model
//
// --partial-select turns the option PartialSelect on (it is off otherwise),
// --sentence sentence assembly over the word lattice Total_MB.lat (copied
// from DIR when it has one; off otherwise).
//
// SCRIPT is a file of one token a line: a letter a-z, a digit, a line
// holding one blank, "-", "=", ";", <BS>, <ENTER>, <ESC>, <LEFT>, <RIGHT>,
// <UP>, <DOWN>; "-" reads standard input; "session" is the fixed typing
// session. DIR holds Total_MB.txt, Total_MB.idx and findindex.idx (and when
// there are, Total_MB.id3, Total_MB.lat, findlines.idx); without
// it the generated dictionary is used. Every pass starts alike: the
// frequency file removed and the engine module loaded afresh. A key is
// timed from its handling through the association after a commit (4ChOnly
// is on) to the finished candidate line.
#include <malloc.h>
#include <sys/resource.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "ime/engine/association.h"
#include "ime/engine/candidate_line.h"
#include "ime/engine/candidate_list.h"
#include "ime/engine/composition.h"
#include "ime/engine/lattice.h"
#include "ime/engine/sentence.h"
#include "ime/settings/options.h"
#include "platform/posix/device_root.h"
#include "platform/posix/fake_bar.h"
#include "platform/utf8.h"
#include "tools/bench/bench_dictionary.h"
#include "tools/bench/fixed_session.h"

// Every read from a file goes through here (the link wraps the platform's
// ReadFileBytes), so the bytes a key reads can be counted.
static uint64_t BytesRead = 0;
extern "C" bool __real__Z13ReadFileBytesPvS_jPj(PlatformHandle file, void* buffer, uint32_t len, uint32_t* got);
extern "C" bool __wrap__Z13ReadFileBytesPvS_jPj(PlatformHandle file, void* buffer, uint32_t len, uint32_t* got) {
  bool ok = __real__Z13ReadFileBytesPvS_jPj(file, buffer, len, got);
  if (ok && got != nullptr) BytesRead += *got;
  return ok;
}

// The heap the engine's own code takes: the link also wraps malloc, calloc,
// realloc and free for the objects linked in statically (the engine, the
// settings, the platform layer and this driver), not for the C++ library's
// allocations, so the driver's strings and vectors are not counted. The
// peak of the bytes held at once, by their usable sizes.
static int64_t HeapHeld = 0;
static int64_t HeapPeak = 0;
extern "C" void* __real_malloc(size_t n);
extern "C" void* __real_calloc(size_t n, size_t size);
extern "C" void* __real_realloc(void* p, size_t n);
extern "C" void __real_free(void* p);
static void HeapTake(void* p) {
  if (p == nullptr) return;
  HeapHeld += int64_t(malloc_usable_size(p));
  if (HeapHeld > HeapPeak) HeapPeak = HeapHeld;
}
static void HeapGive(void* p) {
  if (p != nullptr) HeapHeld -= int64_t(malloc_usable_size(p));
}
extern "C" void* __wrap_malloc(size_t n) {
  void* p = __real_malloc(n);
  HeapTake(p);
  return p;
}
extern "C" void* __wrap_calloc(size_t n, size_t size) {
  void* p = __real_calloc(n, size);
  HeapTake(p);
  return p;
}
extern "C" void* __wrap_realloc(void* old, size_t n) {
  HeapGive(old);
  void* p = __real_realloc(old, n);
  HeapTake(p != nullptr ? p : (n == 0 ? nullptr : old));
  return p;
}
extern "C" void __wrap_free(void* p) {
  HeapGive(p);
  __real_free(p);
}

namespace {

const int kPasses = 5;

struct Key {
  std::string token;
  int32_t code;
};

struct KeyRecord {
  int64_t ns = 0;
  uint64_t bytes = 0;
  std::string code;
  std::string row;
  std::string committed;
};

bool ParseToken(const std::string& token, int32_t* code) {
  static const struct {
    const char* name;
    int32_t code;
  } kNamed[] = {{"<BS>", kKeyBackspace}, {"<ENTER>", kKeyEnter}, {"<ESC>", kKeyEscape}, {"<LEFT>", kKeyLeft},
                {"<RIGHT>", kKeyRight},  {"<UP>", kKeyUp},       {"<DOWN>", kKeyDown}};
  for (const auto& n : kNamed) {
    if (token == n.name) {
      *code = n.code;
      return true;
    }
  }
  if (token.size() != 1) return false;
  char c = token[0];
  if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '=' || c == ';') {
    *code = static_cast<unsigned char>(c);
    return true;
  }
  return false;
}

std::string TokenOf(int32_t code) {
  switch (code) {
    case kKeyBackspace: return "<BS>";
    case kKeyEnter: return "<ENTER>";
    case kKeyEscape: return "<ESC>";
    case kKeyLeft: return "<LEFT>";
    case kKeyRight: return "<RIGHT>";
    case kKeyUp: return "<UP>";
    case kKeyDown: return "<DOWN>";
    case ' ': return "<SPACE>";
    default: return std::string(1, char(code));
  }
}

bool ReadScript(const std::string& name, std::vector<Key>* keys) {
  if (name == "session") {
    for (int32_t code : FixedSessionKeys()) keys->push_back(Key{TokenOf(code), code});
    return true;
  }
  std::ifstream file;
  std::istream* in = &std::cin;
  if (name != "-") {
    file.open(name, std::ios::binary);
    if (!file) {
      fprintf(stderr, "keyscript: cannot read %s\n", name.c_str());
      return false;
    }
    in = &file;
  }
  std::string line;
  int number = 0;
  while (std::getline(*in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    int32_t code = 0;
    if (!ParseToken(line, &code)) {
      fprintf(stderr, "keyscript: %s:%d: not a key: \"%s\"\n", name.c_str(), number, line.c_str());
      return false;
    }
    keys->push_back(Key{TokenOf(code), code});
  }
  return true;
}

std::string Utf8Of(const char16_t* text) { return Utf16ToUtf8(text); }

// One pass from a fresh module over the installed dictionary.
bool PartialSelect = false;
bool Sentence = false;

bool RunPass(const std::string& root, const std::vector<Key>& keys, bool perKeyDumps, std::vector<KeyRecord>* out) {
  remove((root + "/Windows/TekaFreq.idx").c_str());
  remove((root + "/Windows/TekaPhrase.idx").c_str());
  BenchEngine engine;
  engine.partialSelect = PartialSelect;
  if (!engine.Open()) {
    engine.Close();
    return false;
  }
  // Stored, as the engine reads the options again at four letters.
  SetStoredOption(u"Sentence", Sentence ? 1 : 0);
  out->assign(keys.size(), KeyRecord());
  char16_t text[kEngineOutputUnits];
  for (size_t i = 0; i < keys.size(); ++i) {
    KeyRecord& r = (*out)[i];
    if (perKeyDumps) CALLGRIND_ZERO_STATS;
    uint64_t bytesBefore = BytesRead;
    auto begin = std::chrono::steady_clock::now();
    EngineHandleKey(keys[i].code, text);
    if (text[0] != 0 && Options.fourChOnly != 0) EngineAfterCommit(text);
    auto end = std::chrono::steady_clock::now();
    if (perKeyDumps) CALLGRIND_DUMP_STATS;
    r.ns = std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count();
    r.bytes = BytesRead - bytesBefore;
    r.code = Engine.codeBuffer;
    r.row = Utf8Of(Line.lineText);
    r.committed = Utf8Of(text);
    ClearFakeBarRepaints();
  }
  engine.Close();
  SetStoredOption(u"Sentence", 0);
  return true;
}

// The sentence search alone over the script's spelling, a callgrind dump a key.
bool RunSearch(const std::string& root, const std::vector<Key>& keys) {
  remove((root + "/Windows/TekaPhrase.idx").c_str());
  BenchEngine engine;
  engine.partialSelect = true;
  if (!engine.Open()) {
    engine.Close();
    return false;
  }
  SetStoredOption(u"Sentence", 1);
  std::string spelling;
  for (size_t i = 0; i < keys.size(); ++i) {
    int32_t c = keys[i].code;
    if (c >= 'a' && c <= 'z' && spelling.size() < size_t(kSentenceMaxLetters)) spelling += char(c);
    if (c == kKeyBackspace && !spelling.empty()) spelling.pop_back();
    if (c == kKeyEscape || c == ' ') spelling.clear();
    char gbk[kSentenceGbkBytes + 1];
    int words = 0;
    uint64_t bytesBefore = BytesRead;
    CALLGRIND_ZERO_STATS;
    auto begin = std::chrono::steady_clock::now();
    bool found = FindSentence(spelling.c_str(), gbk, &words);
    auto end = std::chrono::steady_clock::now();
    CALLGRIND_DUMP_STATS;
    char16_t text[kCandidateUnits] = {0};
    if (found) ConvertCandidate(gbk, text);
    printf("%zu\t%s\t%lld\t%llu\t%s\t%s\n", i, keys[i].token.c_str(),
           static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count()),
           static_cast<unsigned long long>(BytesRead - bytesBefore), spelling.c_str(), Utf8Of(text).c_str());
  }
  engine.Close();
  return true;
}

long PeakRssKb() {
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return usage.ru_maxrss;
}

bool InstallDictionary(const std::string& dictDir, const std::string& root) {
  if (dictDir.empty()) return InstallBenchDictionary(GenerateBenchDictionary(), root);
  std::error_code error;
  std::filesystem::create_directories(root + "/Windows", error);
  for (const char* name :
       {"Total_MB.txt", "Total_MB.idx", "findindex.idx", "Total_MB.id3", "Total_MB.lat", "findlines.idx"}) {
    std::string from = dictDir + "/" + name;
    bool optional = std::string(name) == "Total_MB.id3" || std::string(name) == "Total_MB.lat" ||
                    std::string(name) == "findlines.idx";
    if (optional && !std::filesystem::exists(from)) continue;
    std::filesystem::copy_file(from, root + "/Windows/" + name, error);
    if (error) {
      fprintf(stderr, "keyscript: cannot copy %s/%s\n", dictDir.c_str(), name);
      return false;
    }
  }
  SetDeviceRoot(root);
  return true;
}

void PrintTotals(size_t keys, int64_t totalNs, uint64_t totalBytes) {
  printf("keys %zu\n", keys);
  printf("ns_per_key_median %lld\n", keys > 0 ? static_cast<long long>(totalNs / int64_t(keys)) : 0LL);
  printf("peak_rss_kb %ld\n", PeakRssKb());
  printf("bytes_read_per_key %llu\n", keys > 0 ? static_cast<unsigned long long>(totalBytes / keys) : 0ULL);
  printf("engine_heap_peak_bytes %lld\n", static_cast<long long>(HeapPeak));
  // Not from malloc, so not in the peak above: the sentence search's fixed
  // tables, the lattice's page cache and the learned phrases' buffers.
  printf("sentence_fixed_bytes %llu\n", static_cast<unsigned long long>(SentenceFixedBytes()));
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode, script, dictDir;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--dict" && i + 1 < argc) {
      dictDir = argv[++i];
    } else if (a == "--partial-select") {
      PartialSelect = true;
    } else if (a == "--sentence") {
      Sentence = true;
    } else if (mode.empty() && a.size() > 2 && a.compare(0, 2, "--") == 0) {
      mode = a;
    } else if (script.empty()) {
      script = a;
    } else {
      mode.clear();
      break;
    }
  }
  if ((mode != "--time" && mode != "--time-once" && mode != "--dump" && mode != "--rows" && mode != "--model" &&
       mode != "--search-model") ||
      script.empty()) {
    fprintf(stderr,
            "usage: keyscript --time|--time-once|--dump|--rows|--model|--search-model SCRIPT|-|session [--dict DIR] "
            "[--partial-select] [--sentence]\n");
    return 2;
  }
  std::vector<Key> keys;
  if (!ReadScript(script, &keys)) return 2;
  std::string root = MakeTempRoot("teka-keyscript");
  if (root.empty() || !InstallDictionary(dictDir, root)) {
    fprintf(stderr, "keyscript: cannot install the dictionary\n");
    RemoveTempRoot(root);
    return 1;
  }
  std::vector<KeyRecord> records;
  int status = 0;
  if (mode == "--time") {
    std::vector<int64_t> totals;
    uint64_t bytes = 0;
    for (int pass = 0; pass <= kPasses && status == 0; ++pass) {
      if (!RunPass(root, keys, false, &records)) {
        status = 1;
        break;
      }
      if (pass == 0) continue;  // the warm-up
      int64_t total = 0;
      bytes = 0;
      for (const KeyRecord& r : records) {
        total += r.ns;
        bytes += r.bytes;
      }
      totals.push_back(total);
    }
    if (status == 0) {
      std::sort(totals.begin(), totals.end());
      PrintTotals(keys.size(), totals[totals.size() / 2], bytes);
    }
  } else if (mode == "--search-model") {
    if (!RunSearch(root, keys)) status = 1;
  } else if (!RunPass(root, keys, mode == "--model", &records)) {
    status = 1;
  } else if (mode == "--time-once") {
    int64_t total = 0;
    uint64_t bytes = 0;
    for (const KeyRecord& r : records) {
      total += r.ns;
      bytes += r.bytes;
    }
    PrintTotals(keys.size(), total, bytes);
  } else {
    for (size_t i = 0; i < keys.size(); ++i) {
      const KeyRecord& r = records[i];
      if (mode == "--rows") {
        printf("%zu\t%s\t%s\t%s\t%s\n", i, keys[i].token.c_str(), r.code.c_str(), r.row.c_str(), r.committed.c_str());
      } else {
        printf("%zu\t%s\t%lld\t%llu\t%s\t%s\n", i, keys[i].token.c_str(), static_cast<long long>(r.ns),
               static_cast<unsigned long long>(r.bytes), r.code.c_str(), r.row.c_str());
      }
    }
  }
  if (status != 0) fprintf(stderr, "keyscript: cannot open the dictionary\n");
  RemoveTempRoot(root);
  return status;
}
