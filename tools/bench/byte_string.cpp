// Byte-at-a-time string searches in place of the C library's, as a device's
// library without vector instructions does them: linked into keyscript_device
// so that callgrind counts the instructions such a library would execute.
// Built without builtins, so the compiler does not turn the loops back into
// calls of the library's own functions.
#include <cstddef>

extern "C" {

size_t strlen(const char* s) {
  const char* p = s;
  while (*p != 0) ++p;
  return size_t(p - s);
}

void* memchr(const void* s, int c, size_t n) {
  const unsigned char* p = static_cast<const unsigned char*>(s);
  for (size_t i = 0; i < n; ++i) {
    if (p[i] == static_cast<unsigned char>(c)) return const_cast<unsigned char*>(p + i);
  }
  return nullptr;
}

char* strchr(const char* s, int c) {
  for (;; ++s) {
    if (*s == char(c)) return const_cast<char*>(s);
    if (*s == 0) return nullptr;
  }
}

int memcmp(const void* a, const void* b, size_t n) {
  const unsigned char* x = static_cast<const unsigned char*>(a);
  const unsigned char* y = static_cast<const unsigned char*>(b);
  for (size_t i = 0; i < n; ++i) {
    if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
  }
  return 0;
}

int strncmp(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  return 0;
}

int strcmp(const char* a, const char* b) { return strncmp(a, b, size_t(-1)); }

char* strstr(const char* haystack, const char* needle) {
  if (*needle == 0) return const_cast<char*>(haystack);
  for (; *haystack != 0; ++haystack) {
    const char* h = haystack;
    const char* n = needle;
    while (*n != 0 && *h == *n) {
      ++h;
      ++n;
    }
    if (*n == 0) return const_cast<char*>(haystack);
  }
  return nullptr;
}

}  // extern "C"
