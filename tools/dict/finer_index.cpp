#include "tools/dict/finer_index.h"

#include <map>
#include <utility>

namespace dict {

std::string MakeFinerIndex(const std::string& table) {
  // Every line whose code has three letters or more lies inside its
  // prefix's range, wherever the table puts it.
  std::map<std::string, std::pair<size_t, size_t>> ranges;
  size_t line = 0;
  while (line < table.size()) {
    size_t lf = table.find('\n', line);
    size_t next = lf == std::string::npos ? table.size() : lf + 1;
    size_t blank = table.find(' ', line);
    if (blank != std::string::npos && blank < next && blank - line >= 3) {
      std::string key = table.substr(line, 3);
      bool letters = true;
      for (char c : key) letters = letters && c >= 'a' && c <= 'z';
      if (letters) {
        auto it = ranges.find(key);
        if (it == ranges.end()) {
          ranges[key] = {line, next};
        } else {
          if (line < it->second.first) it->second.first = line;
          if (next > it->second.second) it->second.second = next;
        }
      }
    }
    line = next;
  }
  std::string out = "size " + std::to_string(table.size()) + "\r\n";
  for (const auto& r : ranges) {
    out += r.first + ' ' + std::to_string(r.second.first) + ' ' + std::to_string(r.second.second) + "\r\n";
  }
  return out;
}

}  // namespace dict
