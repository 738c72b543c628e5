// What compiled C++ needs from a runtime: allocation, the static
// constructors and destructors, and the pure virtual call. Device code is
// built without exceptions, so an allocation that fails gives null to the
// nothrow forms (which the product uses); the throwing forms, which the
// compiler assumes never return null, stop the process instead.
#include <cstdlib>
#include <new>

#include "platform/device/runtime/runtime.h"

namespace std {
const nothrow_t nothrow{};
}  // namespace std

namespace {

void* Allocate(size_t bytes) { return malloc(bytes != 0 ? bytes : 1); }

void* AllocateOrStop(size_t bytes) {
  void* block = Allocate(bytes);
  if (block == nullptr) __builtin_trap();
  return block;
}

// Room for the module's static destructors; a registration beyond it fails
// (atexit's non-zero), and that destructor does not run.
const int kMaxExitFunctions = 64;
void (*ExitFunctions[kMaxExitFunctions])();
int ExitFunctionCount = 0;

}  // namespace

void* operator new(size_t bytes) { return AllocateOrStop(bytes); }
void* operator new[](size_t bytes) { return AllocateOrStop(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }

typedef void (*StaticFunction)();
#if defined(__arm__)
// The ARM image's initialiser list (platform/device/arm/image.ld): the
// constructors in the order they are to run.
extern "C" StaticFunction __init_array_start[];
extern "C" StaticFunction __init_array_end[];

void RunStaticConstructors() {
  for (StaticFunction* f = __init_array_start; f < __init_array_end; ++f) (*f)();
}
#else
// The list the linker builds from every object's constructors: a first word
// (-1, or the count), the functions, a terminating 0.
extern "C" StaticFunction __CTOR_LIST__[];

void RunStaticConstructors() {
  int count = 0;
  while (__CTOR_LIST__[count + 1] != nullptr) ++count;
  for (int i = count; i >= 1; --i) __CTOR_LIST__[i]();
}
#endif

void RunExitFunctions() {
  while (ExitFunctionCount > 0) {
    void (*function)() = ExitFunctions[--ExitFunctionCount];
    function();
  }
}

extern "C" {

int atexit(void (*function)()) {
  if (function == nullptr || ExitFunctionCount == kMaxExitFunctions) return -1;
  ExitFunctions[ExitFunctionCount++] = function;
  return 0;
}

// A call through a pure virtual function: a fault of the program itself.
void __cxa_pure_virtual() { __builtin_trap(); }

}  // extern "C"
