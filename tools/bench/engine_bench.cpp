// The engine's cost per key over a dictionary of the real one's size, as the
// SIP window drives it: letters, paging keys, selections and a commit with
// association, for typical syllables and for the largest prefix block. Every
// figure is also printed as a ratio to one pass over the largest block (a
// memchr over it in memory), measured in the same run, so the figures
// compare across machines and loads.
//
//   engine_bench [Google Benchmark flags, e.g. --benchmark_filter=letter]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ime/engine/association.h"
#include "ime/engine/composition.h"
#include "ime/engine/engine_objects.h"
#include "ime/engine/partial_select.h"
#include "ime/engine/pinyin_syllables.h"
#include "ime/settings/options.h"
#include "platform/posix/fake_bar.h"
#include "tools/bench/bench_dictionary.h"

namespace {

const int kRepetitions = 5;
// Timed selections are short and the typing before each is not counted, so
// their number is fixed rather than grown until the timed part fills the
// minimum time.
const int kTimedSelections = 3000;

// Common syllables, whose blocks are of ordinary size.
const std::vector<std::string> kTypicalSyllables = {"ni", "hao", "wo", "men", "ta", "de", "le", "ke", "bu", "ren"};

BenchDictionary* Dict = nullptr;
std::vector<char> LargestBlock;  // a copy of the largest block's bytes

// Types the code's last letter onto the rest of it: one full lookup, as the
// key that completes the code costs.
int32_t TypeLastLetter(const std::string& code) {
  char16_t out[kEngineOutputUnits];
  memcpy(Engine.codeBuffer, code.data(), code.size() - 1);
  Engine.codeBuffer[code.size() - 1] = 0;
  int32_t consumed = EngineHandleKey(code.back(), out);
  ClearFakeBarRepaints();
  return consumed;
}

// The baseline: one pass over the largest block.
void PassLargestBlock(benchmark::State& state) {
  for (auto _ : state) {
    const void* hit = memchr(LargestBlock.data(), 0, LargestBlock.size());
    benchmark::DoNotOptimize(hit);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(LargestBlock.size()));
}

// For comparison: reading the largest block from the open table file, as a
// lookup in it does (without the allocation).
void ReadLargestBlock(benchmark::State& state) {
  const BenchBlock& big = Dict->blocks[Dict->largest];
  std::vector<char> buffer(big.end - big.start);
  for (auto _ : state) {
    uint32_t got = 0;
    if (!SeekFileTo(CodeTable.reader.file, uint32_t(big.start)) ||
        !ReadFileBytes(CodeTable.reader.file, buffer.data(), uint32_t(buffer.size()), &got) || got != buffer.size()) {
      state.SkipWithError("cannot read the block");
      break;
    }
    benchmark::ClobberMemory();
  }
}

// One letter key per iteration, completing each code in turn.
void LetterKey(benchmark::State& state, std::vector<std::string> codes) {
  for (const std::string& code : codes) {
    if (TypeLastLetter(code) == 0 || CandidateList.Count() == 0) {
      state.SkipWithError(("no candidates for " + code).c_str());
      return;
    }
  }
  size_t i = 0;
  for (auto _ : state) {
    TypeLastLetter(codes[i]);
    if (++i == codes.size()) i = 0;
  }
}

// The code's last letter typed right after a code of another block, as when
// a new word begins: the block is read afresh and the code sought in it.
// Only the code's key is timed. missing: the code has no line.
void FreshLetterKey(benchmark::State& state, std::string code, std::string other, bool missing) {
  for (auto _ : state) {
    TypeLastLetter(other);
    auto begin = std::chrono::steady_clock::now();
    TypeLastLetter(code);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    if ((CandidateList.Count() == 0) != missing) {
      state.SkipWithError(("unexpected candidates for " + code).c_str());
      break;
    }
  }
}

// One paging key per iteration: "=" and "-" in turn, between the first two pages.
void PagingKey(benchmark::State& state, std::string code) {
  TypeLastLetter(code);
  if (Engine.shownCount == 0) {
    state.SkipWithError(("a single page for " + code).c_str());
    return;
  }
  char16_t out[kEngineOutputUnits];
  bool forward = true;
  for (auto _ : state) {
    EngineHandleKey(forward ? '=' : '-', out);
    ClearFakeBarRepaints();
    forward = !forward;
  }
  if (!forward) EngineHandleKey('-', out);
}

// One selection per iteration (the second candidate, which the frequency
// store records), timed alone; typing the code before it is not counted.
void SelectionKey(benchmark::State& state, std::vector<std::string> codes) {
  char16_t out[kEngineOutputUnits];
  size_t i = 0;
  for (auto _ : state) {
    TypeLastLetter(codes[i]);
    auto begin = std::chrono::steady_clock::now();
    EngineHandleKey('2', out);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    if (out[0] == 0) {
      state.SkipWithError(("nothing committed for " + codes[i]).c_str());
      break;
    }
    ClearFakeBarRepaints();
    if (++i == codes.size()) i = 0;
  }
}

// The blank commits the first candidate (a character), and the dispatch's
// association step follows, reading the character's range of the table.
void CommitWithAssociation(benchmark::State& state, std::vector<std::string> codes) {
  char16_t out[kEngineOutputUnits];
  size_t i = 0;
  int64_t offered = 0;
  for (auto _ : state) {
    TypeLastLetter(codes[i]);
    auto begin = std::chrono::steady_clock::now();
    EngineHandleKey(' ', out);
    EngineAfterCommit(out);
    auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    offered += CandidateList.Count();
    ClearFakeBarRepaints();
    if (++i == codes.size()) i = 0;
  }
  if (offered == 0) state.SkipWithError("no association offered");
  state.counters["offered"] = benchmark::Counter(double(offered), benchmark::Counter::kAvgIterations);
}

// ---- Partial selection ------------------------------------------------------

// Every read from a file goes through here (the link wraps the platform's
// ReadFileBytes), so the bytes a key reads can be counted.
static uint64_t BytesRead = 0;
extern "C" bool __real__Z13ReadFileBytesPvS_jPj(PlatformHandle file, void* buffer, uint32_t len, uint32_t* got);
extern "C" bool __wrap__Z13ReadFileBytesPvS_jPj(PlatformHandle file, void* buffer, uint32_t len, uint32_t* got) {
  bool ok = __real__Z13ReadFileBytesPvS_jPj(file, buffer, len, got);
  if (ok && got != nullptr) BytesRead += *got;
  return ok;
}

// Bytes read from the files since the last call.
struct ReadMeter {
  uint64_t seen = 0;
  uint32_t Take() {
    uint32_t read = uint32_t(BytesRead - seen);
    seen = BytesRead;
    return read;
  }
};

// Codes of two or more syllables in the dictionary that begin with a typical
// syllable and whose list goes on with that syllable's words; and spellings
// of two typical syllables that are no code of the dictionary, so that only
// the words of their first syllable are offered.
std::vector<std::string> PhraseCodes, UnknownSpellings;

void FindPartialCodes(const BenchDictionary& dict) {
  for (const std::string& s : kTypicalSyllables) {
    std::string needle = "\n" + s;
    for (size_t at = dict.table.find(needle); at != std::string::npos; at = dict.table.find(needle, at + 1)) {
      std::string code = dict.table.substr(at + 1, dict.table.find(' ', at + 1) - at - 1);
      int32_t cuts[kMaxSplitPoints];
      int n = FindSyllableCuts(code.c_str(), cuts);
      if (code.size() > s.size() + 1 && n > 0 && cuts[n - 1] == int32_t(s.size())) {
        PhraseCodes.push_back(code);
        break;
      }
    }
    for (const std::string& t : kTypicalSyllables) {
      if (dict.table.find("\n" + s + t) == std::string::npos) {
        UnknownSpellings.push_back(s + t);
        break;
      }
    }
  }
}

// The option as the options dialog stores it and the engine reads it.
void SetPartialSelect(int32_t on) { SetStoredOption(u"PartialSelect", uint32_t(on)); }

// One letter key per iteration completing each code, with the option on or
// off; counts the bytes each key reads from the file.
void PartialLetterKey(benchmark::State& state, std::vector<std::string>* codes, int32_t on) {
  SetPartialSelect(on);
  ReadMeter meter;
  int64_t bytes = 0, shown = 0;
  size_t i = 0;
  for (auto _ : state) {
    meter.Take();
    TypeLastLetter((*codes)[i]);
    bytes += meter.Take();
    shown += CandidateList.Count();
    if (++i == codes->size()) i = 0;
  }
  SetPartialSelect(0);  // as the engine was opened
  if (on && shown == 0) state.SkipWithError("no candidates");
  state.counters["bytes_read"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
  state.counters["candidates"] = benchmark::Counter(double(shown), benchmark::Counter::kAvgIterations);
}

// One selection per iteration, timed alone: with the option on the first
// word of the code's first syllable, which commits it and looks the rest up
// at once; with it off the code's first candidate.
void PartialSelection(benchmark::State& state, std::vector<std::string>* codes, int32_t on) {
  SetPartialSelect(on);
  char16_t out[kEngineOutputUnits];
  ReadMeter meter;
  int64_t bytes = 0;
  size_t i = 0;
  for (auto _ : state) {
    if (Engine.codeBuffer[0] != 0) EngineHandleKey(kKeyEscape, out);
    TypeLastLetter((*codes)[i]);
    int index = 0;
    if (on) {
      for (index = 0; index < CandidateList.Count() && CandidateCut(index) == 0; ++index) {
      }
    }
    if (index >= CandidateList.Count() || index > 9) {
      state.SkipWithError(("nothing to select for " + (*codes)[i]).c_str());
      break;
    }
    meter.Take();
    auto begin = std::chrono::steady_clock::now();
    EngineHandleKey(index == 9 ? '0' : '1' + index, out);
    auto end = std::chrono::steady_clock::now();
    bytes += meter.Take();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    ClearFakeBarRepaints();
    if (++i == codes->size()) i = 0;
  }
  if (Engine.codeBuffer[0] != 0) EngineHandleKey(kKeyEscape, out);
  SetPartialSelect(0);  // as the engine was opened
  state.counters["bytes_read"] = benchmark::Counter(double(bytes), benchmark::Counter::kAvgIterations);
}

// Prints as the console does and keeps the median time per iteration of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter()
      : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      seconds[run.run_name.function_name] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
  }
  std::map<std::string, double> seconds;
};

struct Figure {
  const char* name;
  const char* label;
};

const Figure kFigures[] = {
    {"letter/typical", "letter key, typical syllables"},
    {"letter/largest_two_letters", "letter key, largest block, two-letter code"},
    {"letter/largest_last_syllable", "letter key, largest block, its last syllable"},
    {"fresh_letter/largest_two_letters", "letter key after another block, largest block, two letters"},
    {"fresh_letter/largest_last_syllable", "letter key after another block, largest block, last syllable"},
    {"fresh_letter/largest_missing_code", "letter key after another block, code missing from the largest"},
    {"fresh_letter/largest_missing_prefix", "letter key after another block, three letters missing there"},
    {"paging/typical", "paging key, typical syllable"},
    {"paging/largest", "paging key, largest block"},
    {"selection/typical", "selection, typical syllables"},
    {"selection/largest", "selection, largest block"},
    {"commit_association/typical", "commit with association, typical syllables"},
    {"commit_association/largest", "commit with association, largest block"},
    {"read_largest_block", "read of the largest block from the file"},
    {"partial/letter_phrase_off", "letter key, phrase codes, partial selection off"},
    {"partial/letter_phrase_on", "letter key, phrase codes, partial selection on"},
    {"partial/letter_unknown_off", "letter key, spellings of no code, off"},
    {"partial/letter_unknown_on", "letter key, spellings of no code, on"},
    {"partial/selection_off", "selection of the code's first candidate, off"},
    {"partial/selection_on", "selection of a syllable's word, rest looked up, on"},
};

void Register(const BenchDictionary& dict) {
  const BenchBlock& big = dict.blocks[dict.largest];
  // The syllable whose lines come last: its lookup searches the whole block.
  std::vector<std::string> largestCodes = {dict.lastSyllableOfLargest};
  auto add = [](benchmark::internal::Benchmark* b) {
    b->Repetitions(kRepetitions)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
  };
  add(benchmark::RegisterBenchmark("pass_largest_block", PassLargestBlock));
  add(benchmark::RegisterBenchmark("read_largest_block", ReadLargestBlock));
  add(benchmark::RegisterBenchmark("letter/typical", LetterKey, kTypicalSyllables));
  add(benchmark::RegisterBenchmark("letter/largest_two_letters", LetterKey, std::vector<std::string>{big.prefix}));
  add(benchmark::RegisterBenchmark("letter/largest_last_syllable", LetterKey, largestCodes));
  const std::string other = "ni";
  add(benchmark::RegisterBenchmark("fresh_letter/largest_two_letters", FreshLetterKey, big.prefix, other, false)
          ->UseManualTime()
          ->Iterations(kTimedSelections));
  add(benchmark::RegisterBenchmark("fresh_letter/largest_last_syllable", FreshLetterKey, dict.lastSyllableOfLargest,
                                   other, false)
          ->UseManualTime()
          ->Iterations(kTimedSelections));
  // "v" follows no syllable but l and n: no code of the table has these.
  add(benchmark::RegisterBenchmark("fresh_letter/largest_missing_code", FreshLetterKey,
                                   dict.lastSyllableOfLargest + "v", other, true)
          ->UseManualTime()
          ->Iterations(kTimedSelections));
  add(benchmark::RegisterBenchmark("fresh_letter/largest_missing_prefix", FreshLetterKey, big.prefix + "v", other, true)
          ->UseManualTime()
          ->Iterations(kTimedSelections));
  add(benchmark::RegisterBenchmark("paging/typical", PagingKey, std::string("ni")));
  add(benchmark::RegisterBenchmark("paging/largest", PagingKey, big.prefix));
  add(benchmark::RegisterBenchmark("selection/typical", SelectionKey, kTypicalSyllables)
          ->UseManualTime()
          ->Iterations(kTimedSelections));
  add(benchmark::RegisterBenchmark("selection/largest", SelectionKey, largestCodes)
          ->UseManualTime()
          ->Iterations(kTimedSelections));
  add(benchmark::RegisterBenchmark("commit_association/typical", CommitWithAssociation, kTypicalSyllables)
          ->UseManualTime()
          ->Iterations(kTimedSelections));
  add(benchmark::RegisterBenchmark("commit_association/largest", CommitWithAssociation, largestCodes)
          ->UseManualTime()
          ->Iterations(kTimedSelections));
  FindPartialCodes(dict);
  add(benchmark::RegisterBenchmark("partial/letter_phrase_off", PartialLetterKey, &PhraseCodes, 0));
  add(benchmark::RegisterBenchmark("partial/letter_phrase_on", PartialLetterKey, &PhraseCodes, 1));
  add(benchmark::RegisterBenchmark("partial/letter_unknown_off", PartialLetterKey, &UnknownSpellings, 0));
  add(benchmark::RegisterBenchmark("partial/letter_unknown_on", PartialLetterKey, &UnknownSpellings, 1));
  add(benchmark::RegisterBenchmark("partial/selection_off", PartialSelection, &PhraseCodes, 0)
          ->UseManualTime()
          ->Iterations(kTimedSelections));
  add(benchmark::RegisterBenchmark("partial/selection_on", PartialSelection, &PhraseCodes, 1)
          ->UseManualTime()
          ->Iterations(kTimedSelections));
}

void PrintRatios(const RatioReporter& reporter, const BenchDictionary& dict) {
  const BenchBlock& big = dict.blocks[dict.largest];
  auto base = reporter.seconds.find("pass_largest_block");
  if (base == reporter.seconds.end() || base->second <= 0) {
    printf("\nno baseline: ratios not computed\n");
    return;
  }
  printf("\nDictionary: %zu lines, %zu bytes, %zu prefix blocks; largest block \"%s\", %zu bytes\n", dict.lines,
         dict.table.size(), dict.blocks.size(), big.prefix.c_str(), big.end - big.start);
  printf("Typical syllables:");
  for (const std::string& s : kTypicalSyllables) {
    const BenchBlock* b = dict.BlockOf(s);
    printf(" %s (%zu)", s.c_str(), b != nullptr ? b->end - b->start : 0);
  }
  printf(" bytes of block\n");
  printf("Median time per key as a ratio to one pass over the largest block (memchr):\n");
  for (const Figure& f : kFigures) {
    auto it = reporter.seconds.find(f.name);
    if (it == reporter.seconds.end()) continue;
    printf("  %-66s %8.2f\n", f.label, it->second / base->second);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#ifndef __OPTIMIZE__
  printf("note: an unoptimised build; take figures from -DCMAKE_BUILD_TYPE=Release\n");
#endif
  BenchDictionary dict = GenerateBenchDictionary();
  Dict = &dict;
  const BenchBlock& big = dict.blocks[dict.largest];
  LargestBlock.assign(dict.table.begin() + long(big.start), dict.table.begin() + long(big.end));

  std::string root = MakeTempRoot("teka-bench");
  BenchEngine engine;
  if (root.empty() || !InstallBenchDictionary(dict, root) || !engine.Open()) {
    fprintf(stderr, "engine_bench: cannot install or open the dictionary\n");
    RemoveTempRoot(root);
    return 1;
  }
  Register(dict);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter, dict);
  engine.Close();
  RemoveTempRoot(root);
  benchmark::Shutdown();
  return 0;
}
