// The finer index written beside a code table (same name, ".id3"): a first
// line "size N" with the table's size in bytes, then one line per
// three-letter prefix whose lines stand together in the table, in ascending
// order: the prefix, a blank, the offset of the first line whose code begins
// with it, a blank, the end of the last such line (exclusive), CR LF. The
// range holds those lines and no other. The engine uses it to read less of a
// big block and ignores it when it does not fit the table.
#pragma once

#include <cstddef>
#include <string>

namespace dict {

// Blocks of a two-letter prefix smaller than this are read in a few pieces
// anyway: their three-letter prefixes get no line, which keeps the index
// (read whenever the table is opened, and held) small.
const size_t kFinerIndexMinBlock = 32768;

// With markSorted, a range whose lines are in code order (by bytes, a code
// before the longer codes it begins) says so with " sorted" after its end,
// and the engine halves it to search it.
std::string MakeFinerIndex(const std::string& table, size_t minBlock = kFinerIndexMinBlock, bool markSorted = false);

}  // namespace dict
