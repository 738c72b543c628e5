// The record in which every key reaches the key dispatch.
#pragma once

#include <cstdint>

struct KeyStroke {
  uint16_t ch;  // the character, or a value below 32 for a control key
  uint16_t vk;  // the virtual-key code (only its low 8 bits are sent on)
};
