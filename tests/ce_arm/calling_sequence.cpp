// Small functions whose generated code tests/ce_arm/test_calling_sequence.py
// reads, one per rule of the device's calling sequence. Each is extern "C"
// and kept out of line, so that its own code shows the rule.
#include <cstdint>

#define PROBE extern "C" __attribute__((noinline, used))
#define PROBE_DATA extern "C" __attribute__((used))

enum ProbeEnum { kProbeSmall = 1 };

// The sizes of wchar_t and of a small enum, as data the test reads.
PROBE_DATA const int ProbeWcharSize = sizeof(wchar_t);
PROBE_DATA const int ProbeEnumSize = sizeof(ProbeEnum);
PROBE_DATA const wchar_t ProbeWideText[] = L"\u4f60A";
// A 64-bit member's offset after one 32-bit member.
struct ProbeWide { int32_t a; int64_t b; };
PROBE_DATA const int ProbeWideOffset = __builtin_offsetof(ProbeWide, b);

// A 64-bit result: low word in R0, high word in R1.
PROBE int64_t ProbeReturn64() { return 0x0000000200000001LL; }

// A function that uses every permanent register: it must save R4-R11.
PROBE int ProbeClobber(int value) {
  __asm__ volatile("" ::: "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11");
  return value + 1;
}

// The first argument word after an int and a 64-bit argument.
PROBE int ProbeAfterWide(int, int64_t, int c) { return c; }
// The 64-bit argument itself.
PROBE int32_t ProbeWideLow(int, int64_t b) { return static_cast<int32_t>(b); }

// A call through a pointer, which must interwork.
PROBE int ProbeCallPointer(int (*f)(int), int value) { return f(value) + 1; }
