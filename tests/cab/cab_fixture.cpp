/*
 * Supplies the cabinet tests with scratch folders, reproducible file contents, hand-packed
 * cabinets and a way to run outside tools. WriteSources produces the name-to-path map that a
 * cabinet build takes as input, while PackMembers goes through libgcab directly, so a test can
 * choose the members itself. Files live in a TempFolder and vanish with it, so whatever is needed
 * later must be read into memory first.
 */
#include "tests/cab/cab_fixture.h"

#include <libgcab.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

TempFolder::TempFolder() {
  char pattern[] = "/tmp/teka-cab-XXXXXX";
  // mkdtemp replaces the Xs in place, which is why pattern is a writable array and not a pointer
  // to a literal.
  folder = mkdtemp(pattern);
}

TempFolder::~TempFolder() {
  // The overload with an error code reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadText(const std::string& path) {
  Bytes b = ReadFileBytes(path);
  return std::string(b.begin(), b.end());
}

std::map<std::string, std::string> WriteSources(const CabDescription& description, const std::string& folder) {
  std::vector<std::string> names;
  for (const CabDescriptionFile& f : description.files) names.push_back(f.name);
  if (!description.setup.empty()) names.push_back(description.setup);
  std::map<std::string, std::string> sources;
  // A fixed start gives the same bytes on each run; the generator runs on from file to file, so
  // contents differ between names.
  uint32_t seed = 12345;
  for (size_t i = 0; i < names.size(); ++i) {
    // 7, 40007, 80007 ... bytes: several 32 KB data blocks, and a tail.
    Bytes bytes(7 + 40000 * (i % 3) + 13 * i);
    for (uint8_t& b : bytes) {
      seed = seed * 1103515245 + 12345;
      b = static_cast<uint8_t>(seed >> 16);
    }
    std::string path = folder + "/" + names[i];
    WriteFileBytes(path, bytes);
    sources[names[i]] = path;
  }
  return sources;
}

Bytes PackMembers(const std::vector<std::pair<std::string, Bytes>>& members, bool compressed) {
  TempFolder temp;
  GCabCabinet* cabinet = gcab_cabinet_new();
  GCabFolder* folder = gcab_folder_new(compressed ? GCAB_COMPRESSION_MSZIP : GCAB_COMPRESSION_NONE);
  for (const auto& m : members) {
    GBytes* bytes = g_bytes_new(m.second.data(), m.second.size());
    GCabFile* file = gcab_file_new_with_bytes(m.first.c_str(), bytes);
    // One fixed time for the members keeps the clock out of the cabinet.
    GDateTime* date = g_date_time_new_from_unix_utc(1700000000);
    gcab_file_set_date_time(file, date);
    g_date_time_unref(date);
    gcab_folder_add_file(folder, file, FALSE, nullptr, nullptr);
    g_object_unref(file);
    g_bytes_unref(bytes);
  }
  gcab_cabinet_add_folder(cabinet, folder, nullptr);
  std::string path = temp.File("packed.cab");
  GFile* out = g_file_new_for_path(path.c_str());
  GFileOutputStream* stream = g_file_replace(out, nullptr, FALSE, G_FILE_CREATE_NONE, nullptr, nullptr);
  gcab_cabinet_write_simple(cabinet, G_OUTPUT_STREAM(stream), nullptr, nullptr, nullptr, nullptr);
  // The stream must be closed before the path is read back below.
  g_output_stream_close(G_OUTPUT_STREAM(stream), nullptr, nullptr);
  g_object_unref(stream);
  g_object_unref(out);
  g_object_unref(folder);
  g_object_unref(cabinet);
  // The bytes are read before temp's destructor deletes the folder.
  return ReadFileBytes(path);
}

int RunCommand(const std::string& command, std::string* output) {
  output->clear();
  // The redirection sends error output into the same pipe, so a failed tool's complaint reaches
  // the test's message.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, n);
  int status = pclose(pipe);
  // An exit by signal has no exit code and gives -1, as does a pipe that could not be opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
