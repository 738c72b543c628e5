// A fixed typing session over the generated dictionary, for an instruction
// count under callgrind (tools/bench/callgrind-session):
//
//   typing_session generate DIR [TIMES]   writes the dictionary (TIMES its
//                                         size, default 1) into DIR/Windows
//   typing_session run DIR        opens it as the SIP window does and types
//
// Only RunTypingSession is meant to be counted (--toggle-collect), so neither
// making the dictionary nor opening the engine weighs in.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ime/engine/association.h"
#include "ime/engine/composition.h"
#include "platform/posix/device_root.h"
#include "platform/posix/fake_bar.h"
#include "tools/bench/bench_dictionary.h"
#include "tools/bench/fixed_session.h"

namespace {

struct SessionResult {
  int keys = 0;
  int consumed = 0;
  int commits = 0;
  unsigned checksum = 0;  // over every committed unit, to see that runs agree
};

}  // namespace

// Each key goes through the engine as the key dispatch sends it; every
// commit is followed by the association step (4ChOnly is on).
__attribute__((noinline)) void RunTypingSession(const std::vector<int32_t>& keys, SessionResult* result) {
  char16_t out[kEngineOutputUnits];
  for (int32_t key : keys) {
    ++result->keys;
    if (EngineHandleKey(key, out) != 0) ++result->consumed;
    if (out[0] != 0) {
      ++result->commits;
      for (int i = 0; out[i] != 0; ++i) result->checksum = result->checksum * 31 + out[i];
      EngineAfterCommit(out);
    }
    ClearFakeBarRepaints();
  }
}

int main(int argc, char** argv) {
  bool generate = argc >= 3 && strcmp(argv[1], "generate") == 0;
  if (!(generate && argc <= 4) && !(argc == 3 && strcmp(argv[1], "run") == 0)) {
    fprintf(stderr, "usage: typing_session generate DIR [TIMES] | run DIR\n");
    return 2;
  }
  std::string root = argv[2];
  if (generate) {
    int times = argc == 4 ? atoi(argv[3]) : 1;
    if (times < 1 || times > 16) {
      fprintf(stderr, "typing_session: TIMES is 1 to 16\n");
      return 2;
    }
    BenchDictionary dict = GenerateBenchDictionary(times);
    if (!InstallBenchDictionary(dict, root)) {
      fprintf(stderr, "typing_session: cannot write %s/Windows\n", root.c_str());
      return 1;
    }
    const BenchBlock& big = dict.blocks[dict.largest];
    printf("table %zu lines, %zu bytes; %zu prefix blocks; largest block \"%s\" %zu bytes; %zu association keys\n",
           dict.lines, dict.table.size(), dict.blocks.size(), big.prefix.c_str(), big.end - big.start,
           dict.assocLines);
    return 0;
  }
  SetDeviceRoot(root);
  // A frequency file left by an earlier run would change the candidates.
  remove((root + "/Windows/TekaFreq.idx").c_str());
  BenchEngine engine;
  if (!engine.Open()) {
    fprintf(stderr, "typing_session: cannot open the dictionary in %s\n", root.c_str());
    return 1;
  }
  std::vector<int32_t> keys = FixedSessionKeys();
  SessionResult result;
  RunTypingSession(keys, &result);
  engine.Close();
  printf("%d keys, %d consumed, %d commits, checksum %08x\n", result.keys, result.consumed, result.commits,
         result.checksum);
  return 0;
}
