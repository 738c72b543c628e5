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
  memcpy(codeBuffer, code.data(), code.size() - 1);
  codeBuffer[code.size() - 1] = 0;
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
    if (!SeekFileTo(CodeTable.file, uint32_t(big.start)) ||
        !ReadFileBytes(CodeTable.file, buffer.data(), uint32_t(buffer.size()), &got) || got != buffer.size()) {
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

// One paging key per iteration: "=" and "-" in turn, between the first two pages.
void PagingKey(benchmark::State& state, std::string code) {
  TypeLastLetter(code);
  if (shownCount == 0) {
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
    {"paging/typical", "paging key, typical syllable"},
    {"paging/largest", "paging key, largest block"},
    {"selection/typical", "selection, typical syllables"},
    {"selection/largest", "selection, largest block"},
    {"commit_association/typical", "commit with association, typical syllables"},
    {"commit_association/largest", "commit with association, largest block"},
    {"read_largest_block", "read of the largest block from the file"},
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
    printf("  %-48s %8.2f\n", f.label, it->second / base->second);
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
