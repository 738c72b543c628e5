// The page stack of the composition: the page sizes already passed, so that
// "-" can go back.
#pragma once

#include <cstdint>

// Page sizes already passed, as digit characters, so "-" can go back.
class CPageStack {
 public:
  CPageStack();
  ~CPageStack();
  void Push(int32_t n);  // ignored for n >= 10
  int32_t Pop();         // 0 when empty
  bool IsEmpty() const { return length == 0; }
  void Clear();
  void Free();

  int32_t capacity;
  int32_t length;
  char* buffer;  // owned
};
