// Ways to damage a good device cabinet, shared by the reader's tests and the
// device installer's: each turns a copy of a cabinet built from the tree's
// description into a damaged one, and names a part of the message a refusal
// must give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CabDamage {
  const char* name;
  // Damages the cabinet; false when the place to damage was not found.
  bool (*apply)(std::vector<uint8_t>* cab);
  const char* message;  // part of the refusal's message
};

extern const CabDamage kCabDamages[];
extern const size_t kCabDamageCount;
