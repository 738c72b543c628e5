#include "tools/dict/finer_index.h"

#include <map>
#include <set>
#include <utility>

namespace dict {

std::string MakeFinerIndex(const std::string& table, size_t minBlock, bool markSorted) {
  // The run of lines of each prefix; a prefix met again after other lines
  // has no range (its lines do not stand together).
  std::map<std::string, std::pair<size_t, size_t>> ranges;
  std::map<std::string, std::pair<size_t, size_t>> blocks;  // the span of each two-letter prefix
  std::set<std::string> broken;
  std::set<std::string> unsorted;  // a code below the one before it in the prefix's run
  std::string current, lastCode;
  size_t line = 0;
  while (line < table.size()) {
    size_t lf = table.find('\n', line);
    size_t next = lf == std::string::npos ? table.size() : lf + 1;
    size_t blank = table.find(' ', line);
    std::string key;
    if (lf != std::string::npos && blank != std::string::npos && blank < next && blank - line >= 3) {
      key = table.substr(line, 3);
      for (char c : key) {
        if (c < 'a' || c > 'z') key.clear();
      }
    }
    if (blank != std::string::npos && blank < next && blank - line >= 2) {
      std::string two = table.substr(line, 2);
      auto b = blocks.find(two);
      if (b == blocks.end()) {
        blocks[two] = {line, next};
      } else {
        if (line < b->second.first) b->second.first = line;
        if (next > b->second.second) b->second.second = next;
      }
    }
    std::string code = blank != std::string::npos && blank < next ? table.substr(line, blank - line) : "";
    if (!key.empty()) {
      if (key != current) {
        if (ranges.count(key) != 0) broken.insert(key);
        ranges[key] = {line, next};
      } else {
        ranges[key].second = next;
        if (code < lastCode) unsorted.insert(key);
      }
    }
    lastCode = code;
    current = key;
    line = next;
  }
  std::string out = "size " + std::to_string(table.size()) + "\r\n";
  for (const auto& r : ranges) {
    if (broken.count(r.first) != 0) continue;
    const auto& block = blocks[r.first.substr(0, 2)];
    if (block.second - block.first < minBlock) continue;
    out += r.first + ' ' + std::to_string(r.second.first) + ' ' + std::to_string(r.second.second);
    if (markSorted && unsorted.count(r.first) == 0) out += " sorted";
    out += "\r\n";
  }
  return out;
}

}  // namespace dict
