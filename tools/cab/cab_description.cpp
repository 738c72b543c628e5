/*
 * Turns the text of a description into a CabDescription, and that into the installation data and
 * member names of the cabinet. ReadCabDescription goes line by line, cutting each into words and
 * checking every value before storing it, then checks what only the whole text can show.
 * SetupInfoFor does not check again, so it relies on a description that has passed those checks.
 * IDs are positions counted from 1, so the order of the file lines decides them.
 */
#include "tools/cab/cab_description.h"

#include <cstdio>
#include <cstdlib>

#include "tools/cab/cab_package.h"

namespace {

// Splits a line at blanks and tabs into at most max words; false when there are more.
bool Words(const std::string& line, std::vector<std::string>* words, size_t max) {
  words->clear();
  // A carriage return counts as a blank, so lines ending in CR LF read the same as lines ending in
  // LF.
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size()) break;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Tested only when a further word has been found, so trailing blanks after the last allowed
    // word do no harm.
    if (words->size() == max) return false;
    words->push_back(line.substr(start, i - start));
  }
  return true;
}

// Checks the standard folder first, then each part after a backslash. For "%CE1%\Teka\Data" the
// backslashes are at 5 and 10, so "Teka" and "Data" are tested in turn. A doubled or trailing
// backslash yields an empty part, which IsPlainName refuses.
bool ValidFolder(const std::string& folder) {
  size_t slash = folder.find('\\');
  if (StandardFolderNumber(folder.substr(0, slash)) == 0) return false;
  while (slash != std::string::npos) {
    size_t next = folder.find('\\', slash + 1);
    if (!IsPlainName(folder.substr(slash + 1, next == std::string::npos ? std::string::npos : next - slash - 1))) {
      return false;
    }
    slash = next;
  }
  return true;
}

// Gives at least one part, the standard folder, which comes first: "%CE1%\Teka" becomes "%CE1%"
// and "Teka".
std::vector<std::string> FolderParts(const std::string& folder) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t slash = folder.find('\\', start);
    parts.push_back(folder.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

}  // namespace

bool ReadCabDescription(const std::string& text, CabDescription* out, std::string* error) {
  *out = CabDescription();
  bool haveProcessor = false;
  size_t lineStart = 0;
  int lineNumber = 0;
  std::vector<std::string> words;
  while (lineStart < text.size()) {
    size_t end = text.find('\n', lineStart);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(lineStart, end - lineStart);
    // For a last line without a newline this passes the end of the text and stops the loop.
    lineStart = end + 1;
    ++lineNumber;
    size_t hash = line.find('#');
    // Cut before the split, so the words of a comment do not count against the limit of three.
    if (hash != std::string::npos) line.resize(hash);
    const std::string at = "line " + std::to_string(lineNumber) + ": ";
    if (!Words(line, &words, 3)) {
      *error = at + "too many words";
      return false;
    }
    if (words.empty()) continue;
    const std::string& key = words[0];
    if (key != "application" && key != "provider" && key != "setup" && key != "processor" && key != "file") {
      *error = at + "unknown statement '" + key + "'";
      return false;
    }
    // The count includes the keyword itself.
    size_t wanted = key == "file" ? 3 : 2;
    if (words.size() != wanted) {
      *error = at + "'" + key + "' takes " + std::to_string(wanted - 1) + " value(s)";
      return false;
    }
    if (key == "application" || key == "provider" || key == "setup") {
      std::string* field = key == "application" ? &out->application : key == "provider" ? &out->provider : &out->setup;
      // An empty field means not given yet, which works because IsPlainName never lets an empty
      // value be stored.
      if (!field->empty()) {
        *error = at + "a second '" + key + "'";
        return false;
      }
      if (!IsPlainName(words[1])) {
        *error = at + "'" + words[1] + "' is not a plain name";
        return false;
      }
      *field = words[1];
    } else if (key == "processor") {
      char* rest = nullptr;
      // Base 0 accepts prefixes: "0x10" is 16 and "010" is octal, so 8.
      unsigned long value = std::strtoul(words[1].c_str(), &rest, 0);
      // Zero is a valid processor, so a separate flag records that one was given. The tests on
      // rest refuse text without digits and text with anything after the number.
      if (haveProcessor || rest == words[1].c_str() || *rest != 0 || value > 0xFFFFFFFFul) {
        *error = at + "the processor must be given once, as a number";
        return false;
      }
      out->processor = static_cast<uint32_t>(value);
      haveProcessor = true;
    } else {
      if (!ValidFolder(words[1])) {
        *error = at + "'" + words[1] + "' does not start with %CE1% ... %CE17% or has a bad folder name";
        return false;
      }
      if (!IsPlainName(words[2])) {
        *error = at + "'" + words[2] + "' is not a plain file name";
        return false;
      }
      out->files.push_back(CabDescriptionFile{words[1], words[2]});
    }
  }
  const std::string at = "the description: ";
  if (out->application.empty() || out->provider.empty() || !haveProcessor) {
    *error = at + "application, provider and processor are required";
    return false;
  }
  if (out->files.empty()) {
    *error = at + "no file";
    return false;
  }
  // Number 999 is kept for the setup library, which leaves 1 to 998 for files.
  if (out->files.size() >= 999) {
    *error = at + "too many files";
    return false;
  }
  return true;
}

// Strings and directories are found by linear search and added on first use. Files in
// "%CE1%\Teka", "%CE2%" and again "%CE1%\Teka" give strings 1 "%CE1%", 2 "Teka", 3 "%CE2%" and
// directories 1 and 2, the third file reusing directory 1. The comparison is exact, so folders
// that differ only in case get separate entries.
SetupInfo SetupInfoFor(const CabDescription& description) {
  SetupInfo info;
  info.processor = description.processor;
  info.appName = description.application;
  info.provider = description.provider;
  std::vector<std::string> folders;
  for (size_t i = 0; i < description.files.size(); ++i) {
    const CabDescriptionFile& file = description.files[i];
    size_t dir = 0;
    while (dir < folders.size() && folders[dir] != file.folder) ++dir;
    if (dir == folders.size()) {
      folders.push_back(file.folder);
      SetupDir entry;
      entry.id = static_cast<uint16_t>(dir + 1);
      for (const std::string& part : FolderParts(file.folder)) {
        size_t s = 0;
        while (s < info.strings.size() && info.strings[s].text != part) ++s;
        if (s == info.strings.size()) info.strings.push_back(SetupString{static_cast<uint16_t>(s + 1), part});
        entry.parts.push_back(info.strings[s].id);
      }
      info.dirs.push_back(entry);
    }
    SetupFile f;
    f.id = static_cast<uint16_t>(i + 1);
    f.dir = static_cast<uint16_t>(dir + 1);
    f.unknown = f.id;
    f.name = file.name;
    info.files.push_back(f);
  }
  return info;
}

// Names with the same first eight characters stay distinct through their numbers.
std::string MemberNameFor(const std::string& fileName, int number) {
  std::string stem = fileName.substr(0, fileName.rfind('.'));
  // A name whose only dot comes first, such as ".profile", has nothing before it, so the whole
  // name serves as the stem.
  if (stem.empty()) stem = fileName;
  if (stem.size() > 8) stem.resize(8);
  char suffix[8];
  // MemberNumber accepts exactly three digits after the dot, hence the zero padding: 7 becomes
  // ".007". The remainder keeps larger numbers from growing a fourth digit.
  std::snprintf(suffix, sizeof suffix, ".%03d", number % 1000);
  return stem + suffix;
}
