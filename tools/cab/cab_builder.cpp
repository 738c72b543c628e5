/*
 * Builds the whole cabinet in memory and hands it to libgcab to write. The names in the
 * description and in sources are first matched in both directions, then every input is read, and
 * only after that is the output opened, so a missing or unreadable input leaves an existing output
 * file untouched. The numbers given to members here must agree with the file IDs that SetupInfoFor
 * puts into member 000, because those numbers tie each file's bytes to its entry.
 */
#include "tools/cab/cab_builder.h"

#include <libgcab.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct Member {
  std::string name;
  std::vector<uint8_t> bytes;
  time_t modified;
};

// Fills both the bytes and the modification time, and fails if the file cannot be opened or its
// status cannot be read.
bool ReadWhole(const std::string& path, std::vector<uint8_t>* out, time_t* modified) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  *modified = st.st_mtime;
  return !in.bad();
}

// Reproducible builds pin every member's date.
time_t MemberDate(time_t modified) {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  // An unset or empty variable leaves the file's own time in force.
  return epoch != nullptr && *epoch != 0 ? static_cast<time_t>(std::strtoll(epoch, nullptr, 10)) : modified;
}

bool PackMember(GCabFolder* folder, const Member& m, std::string* error) {
  GBytes* bytes = g_bytes_new(m.bytes.data(), m.bytes.size());
  GCabFile* file = gcab_file_new_with_bytes(m.name.c_str(), bytes);
  // The bytes object was needed only to create the file, which keeps its own reference, so this
  // one is dropped at once.
  g_bytes_unref(bytes);
  GDateTime* date = g_date_time_new_from_unix_utc(MemberDate(m.modified));
  gcab_file_set_date_time(file, date);
  g_date_time_unref(date);
  gcab_file_set_attributes(file, GCAB_FILE_ATTRIBUTE_ARCH);
  GError* failure = nullptr;
  bool ok = gcab_folder_add_file(folder, file, FALSE, nullptr, &failure);
  if (!ok) {
    *error = "cannot add " + m.name + ": " + (failure != nullptr ? failure->message : "unknown error");
    g_clear_error(&failure);
  }
  g_object_unref(file);
  return ok;
}

}  // namespace

bool BuildCabinet(const CabDescription& description, const std::map<std::string, std::string>& sources,
                  const std::string& output, std::string* error) {
  std::vector<std::string> names;
  for (const CabDescriptionFile& f : description.files) names.push_back(f.name);
  if (!description.setup.empty()) names.push_back(description.setup);
  // Checking here is what lets sources.at below look up each name without throwing.
  for (const std::string& name : names) {
    if (sources.count(name) == 0) {
      *error = "no source given for " + name;
      return false;
    }
  }
  for (const auto& source : sources) {
    bool known = false;
    for (const std::string& name : names) known = known || name == source.first;
    if (!known) {
      *error = source.first + " is not in the description";
      return false;
    }
  }

  // Members in the order the device installer expects: 000, then descending.
  std::vector<Member> members;
  SetupInfo info = SetupInfoFor(description);
  // The time starts at 0 and is raised further down, once the other members have been read.
  Member data{MemberNameFor(description.application, 0), {}, 0};
  if (!WriteSetupInfo(info, &data.bytes, error)) return false;
  members.push_back(std::move(data));
  std::vector<std::pair<std::string, int>> payload;
  if (!description.setup.empty()) payload.emplace_back(description.setup, 999);
  // Counting down gives, for a setup library and three files, the order 000, 999, 003, 002, 001.
  // The number i + 1 equals the ID SetupInfoFor assigns to the same file.
  for (size_t i = description.files.size(); i-- > 0;) payload.emplace_back(description.files[i].name, int(i + 1));
  for (const auto& p : payload) {
    Member m{MemberNameFor(p.first, p.second), {}, 0};
    const std::string& path = sources.at(p.first);
    if (!ReadWhole(path, &m.bytes, &m.modified)) {
      *error = "cannot read " + path;
      return false;
    }
    members.push_back(std::move(m));
  }
  // The installation data is as new as the newest file it describes.
  for (const Member& m : members) {
    if (m.modified > members[0].modified) members[0].modified = m.modified;
  }

  GCabCabinet* cabinet = gcab_cabinet_new();
  GCabFolder* folder = gcab_folder_new(GCAB_COMPRESSION_NONE);
  bool ok = true;
  // After the first failure the remaining members are skipped, so error keeps the message
  // PackMember wrote.
  for (const Member& m : members) ok = ok && PackMember(folder, m, error);
  GError* failure = nullptr;
  if (ok && !gcab_cabinet_add_folder(cabinet, folder, &failure)) ok = false;
  if (ok) {
    GFile* file = g_file_new_for_path(output.c_str());
    GFileOutputStream* stream =
        g_file_replace(file, nullptr, FALSE, G_FILE_CREATE_REPLACE_DESTINATION, nullptr, &failure);
    ok = stream != nullptr &&
         gcab_cabinet_write_simple(cabinet, G_OUTPUT_STREAM(stream), nullptr, nullptr, nullptr, &failure) &&
         g_output_stream_close(G_OUTPUT_STREAM(stream), nullptr, failure == nullptr ? &failure : nullptr);
    if (stream != nullptr) g_object_unref(stream);
    g_object_unref(file);
    if (!ok) std::remove(output.c_str());
  }
  // Failures in PackMember leave this null, so their message is not overwritten here.
  if (failure != nullptr) {
    *error = std::string("cannot write ") + output + ": " + failure->message;
    g_clear_error(&failure);
  }
  g_object_unref(folder);
  g_object_unref(cabinet);
  return ok;
}
