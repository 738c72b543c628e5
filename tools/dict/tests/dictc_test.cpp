// The dictc program: what it says and returns for missing and malformed
// sources, and that its output files are replaced whole or not at all.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tools/dict/dict_build.h"
#include "tools/dict/dict_sources.h"
#include "tools/dict/finer_index.h"
#include "tools/dict/lattice_writer.h"

namespace {

// What one run left behind. exitCode is -1 when there is no exit code to report, because the
// command could not be started or was ended by a signal; output holds standard output and standard
// error together.
struct RunResult {
  int exitCode;
  std::string output;
};

// The arguments are pasted unquoted into a shell command, so a path with a blank would split in
// two. Redirecting standard error into the pipe lets the tests match error messages in the same
// string as ordinary output.
RunResult Dictc(const std::string& args) {
  std::string command = std::string(DICTC_PATH) + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  RunResult r{-1, ""};
  if (p == nullptr) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
  // The pipe is read to its end first: closing it earlier could break off a program that is still
  // writing and change its exit code.
  int status = pclose(p);
  // The -1 matches none of the codes the tests expect (0, 1 and 2), so a crash never passes for an
  // orderly refusal.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Without TEKA_TEST_DATA the path is relative, and the tests then depend on the working directory.
std::string Fixture(const std::string& name) {
  const char* data = std::getenv("TEKA_TEST_DATA");
  return std::string(data != nullptr ? data : "data") + "/dict/fixture/" + name;
}

// Reads in binary, since the tests compare exact bytes, \r\n included. A file that cannot be
// opened reads as an empty string, so the tests check which files exist through Names.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// text is written out before a following Dictc call starts the program.
void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A folder that cannot be opened gives the empty set, the same as an empty one. Tests that expect
// no output rely on this, as the output folder may not exist at all.
std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
  closedir(d);
  return names;
}

// Gives each test a temporary folder of its own. SetUp only names out_ inside it and does not
// create it, so a first build starts without an output folder.
class DictcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/dictc-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    out_ = dir_ + "/out";
  }
  void TearDown() override { std::system(("rm -rf -- " + dir_).c_str()); }

  // The corpus counts always come from the fixture; a test can vary only the other three sources.
  std::string Sources(const std::string& words, const std::string& readings, const std::string& weights) {
    return "build --words " + words + " --readings " + readings + " --weights " + weights + " --counts " + Fixture("dict.txt") + " --out " + out_;
  }
  std::string FixtureSources() {
    return Sources(Fixture("complete.json"), Fixture("dict1.mjs"), Fixture("pinyin_simp.dict.yaml"));
  }

  std::string dir_, out_;
};

TEST_F(DictcTest, WritesTheCompiledFilesAndNothingElse) {
  RunResult r = Dictc(FixtureSources());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // These totals belong to the fixture files and change with them, as does the line number 28 in
  // CheckNamesTheBrokenRule.
  EXPECT_NE(r.output.find("6 words (3 without a usage frequency left out), 42 entries"), std::string::npos) << r.output;
  // The expected bytes are built in this process from the same files, so the comparison tests how
  // the program reads, builds and writes, not whether the dictionary's rules are right. The
  // reference stays empty because the command line names none.
  dict::SourceSet s;
  s.words = dict::ReadWordList(Fixture("complete.json"));
  s.readings = dict::ReadCharReadings(Fixture("dict1.mjs"));
  // This call fills s.phrases as well, and the next one s.tags; both feed the build and must be
  // read here for the results to agree.
  s.weights = dict::ReadReadingWeights(Fixture("pinyin_simp.dict.yaml"), &s.phrases);
  s.counts = dict::ReadCorpusCounts(Fixture("dict.txt"), &s.tags);
  dict::BuildOptions options;
  // The listing is what LatticeCodes needs further down.
  options.keepListing = true;
  dict::BuildResult expected = dict::BuildDictionary(s, options);
  EXPECT_EQ(Slurp(out_ + "/Total_MB.txt"), expected.table);
  EXPECT_EQ(Slurp(out_ + "/Total_MB.idx"), expected.prefixIndex);
  EXPECT_EQ(Slurp(out_ + "/findindex.idx"), expected.assocIndex);
  // The finer index of the very table written beside it.
  EXPECT_EQ(Slurp(out_ + "/Total_MB.id3"), dict::MakeFinerIndex(expected.table));
  // The word lattice of its codes.
  EXPECT_EQ(Slurp(out_ + "/Total_MB.lat"), dict::MakeLattice(dict::LatticeCodes(expected.listing)));
  // Comparing the whole set also catches a temporary file left behind.
  EXPECT_EQ(Names(out_), (std::set<std::string>{"Total_MB.txt", "Total_MB.idx", "findindex.idx", "Total_MB.id3", "Total_MB.lat"}));

  RunResult check = Dictc("check " + out_);
  EXPECT_EQ(check.exitCode, 0) << check.output;
  EXPECT_NE(check.output.find("the finer index too"), std::string::npos) << check.output;
  // A second build replaces the files in place, leaving no temporary file.
  Put(out_ + "/Total_MB.txt", "old");
  Put(out_ + "/Total_MB.id3", "old");
  ASSERT_EQ(Dictc(FixtureSources()).exitCode, 0);
  EXPECT_EQ(Slurp(out_ + "/Total_MB.txt"), expected.table);
  EXPECT_EQ(Slurp(out_ + "/Total_MB.id3"), dict::MakeFinerIndex(expected.table));
  EXPECT_EQ(Names(out_).size(), 5u);
}

TEST_F(DictcTest, RejectsMissingSources) {
  const std::string missing = dir_ + "/nowhere.json";
  const struct {
    std::string args;
    const char* what;
  } cases[] = {
      {Sources(missing, Fixture("dict1.mjs"), Fixture("pinyin_simp.dict.yaml")), "cannot open word list "},
      {Sources(Fixture("complete.json"), missing, Fixture("pinyin_simp.dict.yaml")), "cannot open reading table "},
      {Sources(Fixture("complete.json"), Fixture("dict1.mjs"), missing), "cannot open reading weights "},
  };
  for (const auto& c : cases) {
    RunResult r = Dictc(c.args);
    EXPECT_EQ(r.exitCode, 1) << c.what;
    EXPECT_NE(r.output.find(std::string(c.what) + missing), std::string::npos) << r.output;
    EXPECT_TRUE(Names(out_).empty()) << c.what;
  }
  // A command line without its sources gives 2, while a source or folder that cannot be read gives
  // 1.
  EXPECT_EQ(Dictc("build --out " + out_).exitCode, 2);
  EXPECT_EQ(Dictc("check " + dir_ + "/nothing").exitCode, 1);
}

TEST_F(DictcTest, NamesFileAndLineOfAMalformedLineAndKeepsTheOldFiles) {
  ASSERT_EQ(Dictc(FixtureSources()).exitCode, 0);
  // The table of a good build, which must survive each failed build below unchanged.
  const std::string before = Slurp(out_ + "/Total_MB.txt");
  const std::string words = dir_ + "/words.json", readings = dir_ + "/dict1.mjs", weights = dir_ + "/weights.yaml";
  const std::string goodWords = "{\n  \"中国\": [\"zhōng guó\", 5e-11],\n  \"中心\": [\"zhōng xīn\", 2e-11]\n}\n";
  const std::string goodReadings = "const map = {\n    zhōng: ['中'],\n    'guó': ['国'],\n};\n";
  const std::string goodWeights = "---\nname: x\n...\n\n中\tzhong\t10\n";
  // Each case spoils one file and keeps the other two good. The long weights test overflow: 309
  // nines come to almost 1e309, beyond the largest double of about 1.8e308, and must be refused
  // like the frequency 1e999.
  const struct {
    const char* name;
    std::string words, readings, weights;
    std::string where;
  } cases[] = {
      {"string as frequency", "{\n  \"中国\": [\"zhōng guó\", 5e-11],\n  \"中心\": [\"zhōng xīn\", \"many\"]\n}\n", goodReadings, goodWeights,
       words + ":3: "},
      {"missing colon", "{\n  \"中国\": [\"zhōng guó\", 5e-11],\n  \"中心\" [\"zhōng xīn\", 2e-11]\n}\n", goodReadings, goodWeights, words + ":3: "},
      {"short entry", "{\n  \"中国\": [\"zhōng guó\", 5e-11],\n\n  \"中心\": [\"zhōng xīn\"]\n}\n", goodReadings, goodWeights, words + ":4: "},
      {"reading without colon", goodWords, "const map = {\n    zhōng: ['中'],\n    'guó' ['国'],\n};\n", goodWeights, readings + ":3: "},
      {"unterminated character", goodWords, "const map = {\n    zhōng: ['中'],\n\n    'guó': ['国],\n};\n", goodWeights, readings + ":4: "},
      {"no table", goodWords, "export default {};\n", goodWeights, readings + ":1: "},
      {"blanks for tabs", goodWords, goodReadings, "---\nname: x\n...\n\n中\tzhong\t10\n行 xing 9\n", weights + ":6: "},
      {"weight not a number", goodWords, goodReadings, "---\nname: x\n...\n中\tzhong\tten\n", weights + ":4: "},
      {"capitals in a reading", goodWords, goodReadings, "---\n...\n中\tZhong\t10\n", weights + ":3: "},
      {"weight of 309 digits", goodWords, goodReadings, "---\n...\n中\tzhong\t10\n行\txing\t" + std::string(309, '9') + "\n",
       weights + ":4: "},
      {"weight of 400 digits", goodWords, goodReadings, "---\n...\n中\tzhong\t" + std::string(400, '1') + "\n", weights + ":3: "},
      {"empty weights", goodWords, goodReadings, "", weights + ":1: "},
      {"frequency beyond a number", "{\n  \"中国\": [\"zhōng guó\", 1e999]\n}\n", goodReadings, goodWeights, words + ":2: "},
  };
  for (const auto& c : cases) {
    // All three files are written anew, so one case's damage does not reach the next.
    Put(words, c.words);
    Put(readings, c.readings);
    Put(weights, c.weights);
    RunResult r = Dictc(Sources(words, readings, weights));
    EXPECT_EQ(r.exitCode, 1) << c.name;
    // Position 0 means that the message comes first, with nothing printed before it.
    EXPECT_EQ(r.output.find("dictc: " + c.where), 0u) << c.name << ": " << r.output;
    EXPECT_EQ(Slurp(out_ + "/Total_MB.txt"), before) << c.name;
    EXPECT_EQ(Names(out_).size(), 5u) << c.name;
  }
  // The good versions of the same files compile.
  Put(words, goodWords);
  Put(readings, goodReadings);
  Put(weights, goodWeights);
  // Shows that the refusals above come from the spoiled lines and not from something the good
  // texts share.
  RunResult r = Dictc(Sources(words, readings, weights));
  EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(DictcTest, CheckNamesTheBrokenRule) {
  ASSERT_EQ(Dictc(FixtureSources()).exitCode, 0);
  std::string index = Slurp(out_ + "/Total_MB.idx");
  Put(out_ + "/Total_MB.idx", index.substr(0, index.size() - 2));  // the last line loses its line end
  RunResult r = Dictc("check " + out_);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("Total_MB.idx line 28 (byte"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("index format: the last line has no line end"), std::string::npos) << r.output;
}

TEST_F(DictcTest, CheckKnowsTheWordLattice) {
  ASSERT_EQ(Dictc(FixtureSources()).exitCode, 0);
  RunResult r = Dictc("check " + out_);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("the word lattice is well formed"), std::string::npos) << r.output;
  const std::string lattice = Slurp(out_ + "/Total_MB.lat");
  // One byte less leaves the header as it was, so its recorded size no longer agrees with the
  // file's.
  Put(out_ + "/Total_MB.lat", lattice.substr(0, lattice.size() - 1));
  r = Dictc("check " + out_);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("Total_MB.lat: the header's size is not the file's"), std::string::npos) << r.output;
}

TEST_F(DictcTest, CheckKnowsTheFinerIndex) {
  ASSERT_EQ(Dictc(FixtureSources()).exitCode, 0);
  const std::string table = Slurp(out_ + "/Total_MB.txt");
  // The finer index opens with the byte size of its table, which ties it to that table.
  const std::string size = "size " + std::to_string(table.size()) + "\r\n";
  // The first line of a code of three letters or more, and the end of its last line.
  const size_t start = table.find("\nzho") + 1;
  // Moves line by line past the codes that begin with zho, longer ones included, so that the range
  // runs from start up to but not including end.
  size_t end = start;
  while (end < table.size() && table.compare(end, 3, "zho") == 0) end = table.find('\n', end) + 1;
  ASSERT_LT(start, end);
  const std::string good = size + "zho " + std::to_string(start) + " " + std::to_string(end) + "\r\n";
  // The short range ends where the last zho line begins. If that line fills bytes 40 to 51, end is
  // 52 and its newline is at 51; searching back from 50 finds the newline at 39, and adding 1
  // gives 40.
  const struct {
    const char* name;
    std::string finer;
    const char* says;  // empty: the check passes
  } cases[] = {
      {"a range that fits", good, ""},
      {"another table's size", "size 1\r\n", "Total_MB.id3 line 1 (byte 0): finer size: "},
      {"a range one line short", size + "zho " + std::to_string(start) + " " + std::to_string(table.rfind('\n', end - 2) + 1) + "\r\n",
       "Total_MB.id3 line 2 (byte "},
      {"cut short", good.substr(0, good.size() - 2), "finer format: the last line has no line end"},
  };
  for (const auto& c : cases) {
    Put(out_ + "/Total_MB.id3", c.finer);
    // Naming the folder and naming the four files must lead to the same verdict.
    for (const std::string& args : {"check " + out_, "check " + out_ + "/Total_MB.txt " + out_ + "/Total_MB.idx " + out_ +
                                                         "/findindex.idx " + out_ + "/Total_MB.id3"}) {
      RunResult r = Dictc(args);
      EXPECT_EQ(r.exitCode, *c.says == 0 ? 0 : 1) << c.name << ": " << r.output;
      EXPECT_NE(r.output.find(*c.says == 0 ? "the finer index too" : c.says), std::string::npos) << c.name << ": " << r.output;
    }
  }
  // Without one the folder still checks; a finer index named but missing does not.
  ASSERT_EQ(std::remove((out_ + "/Total_MB.id3").c_str()), 0);
  RunResult r = Dictc("check " + out_);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("(no finer index)"), std::string::npos) << r.output;
  r = Dictc("check " + out_ + "/Total_MB.txt " + out_ + "/Total_MB.idx " + out_ + "/findindex.idx " + out_ + "/Total_MB.id3");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("cannot open finer index"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// fetch-sources against a stand-in npm that hands out a tampered tarball:
// nothing of it is unpacked.
TEST_F(DictcTest, FetcherRefusesADownloadThatDoesNotMatchItsDigest) {
  const std::string bin = dir_ + "/bin";
  ASSERT_EQ(std::system(("mkdir -p " + bin + " " + dir_ + "/tamper/package/json").c_str()), 0);
  Put(dir_ + "/tamper/package/json/complete.json", "{}");
  ASSERT_EQ(std::system(("tar -czf " + dir_ + "/tampered.tgz -C " + dir_ + "/tamper package").c_str()), 0);
  Put(bin + "/npm", "#!/bin/sh\ncp " + dir_ + "/tampered.tgz ./pinyin-pro-data-1.3.1.tgz\n");
  // Without the execute bit the shell would pass over this file and go on to a real npm later in
  // the PATH.
  ASSERT_EQ(std::system(("chmod +x " + bin + "/npm").c_str()), 0);
  const std::string sources = dir_ + "/sources";
  std::string command = "PATH=" + bin + ":$PATH " + FETCH_SOURCES_PATH + " " + sources + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string output;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
  int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << output;
  EXPECT_NE(output.find("does not match its pinned digest"), std::string::npos) << output;
  EXPECT_EQ(Names(sources), std::set<std::string>{}) << "nothing unpacked, no work folder left";
}

}  // namespace
