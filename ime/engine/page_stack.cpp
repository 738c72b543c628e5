/*
 * A last-in, first-out stack of single digits, held as characters in a heap buffer that grows by
 * ten bytes when full.
 */
#include <cstdlib>
#include <cstring>

#include "ime/engine/page_stack.h"

CPageStack::CPageStack() : capacity(0), length(0), buffer(nullptr) {}

CPageStack::~CPageStack() { Free(); }

void CPageStack::Push(int32_t n) {
  if (n < 0 || n >= 10) return;
  if (length == capacity) {
    // A failed realloc leaves the old block valid, so buffer is replaced only on success.
    char* grown = static_cast<char*>(realloc(buffer, size_t(capacity) + 10));
    if (grown == nullptr) return;  // the step is not recorded; "-" then goes back less far
    buffer = grown;
    capacity += 10;
  }
  buffer[length++] = char('0' + n);
}

int32_t CPageStack::Pop() {
  if (length == 0) return 0;
  --length;
  int32_t n = buffer[length] - '0';
  buffer[length] = 0;
  return n;
}

// Keeps the capacity for reuse, unlike Free; Push works after either.
void CPageStack::Clear() {
  if (buffer != nullptr) memset(buffer, 0, size_t(length));
  length = 0;
}

void CPageStack::Free() {
  free(buffer);
  buffer = nullptr;
  capacity = 0;
  length = 0;
}
