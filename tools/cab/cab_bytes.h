// Little-endian fields and bounds checks shared by the cabinet's readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace cab_bytes {

inline uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Fits [at, at + length) inside size, without overflow.
inline bool Inside(size_t at, size_t length, size_t size) { return at <= size && length <= size - at; }

inline std::string Number(uint64_t n) { return std::to_string(n); }

}  // namespace cab_bytes
