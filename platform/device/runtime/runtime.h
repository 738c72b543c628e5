// The device binaries' own runtime. They link no C or C++ runtime library
// and no startup object (the device has neither the desktop's msvcrt nor its
// startup code): these few functions are all the start and end of a module
// need, and the C functions they use come from the device's core library.
#pragma once

// An entry point's stack: on x86 it may come only 4-byte aligned, and the
// compiler's code wants 16; on ARM the calling sequence's 4 bytes are all the
// code needs (ARMv4T has no doubleword loads that would want more).
#if defined(__i386__)
#define TEKA_ENTRY_POINT extern "C" __attribute__((force_align_arg_pointer))
#else
#define TEKA_ENTRY_POINT extern "C"
#endif

// Runs the module's static constructors, in the order the compiler listed
// them (the last listed first, as the toolchain's own startup does).
void RunStaticConstructors();
// Runs the functions registered with atexit (the static destructors), the
// last registered first, each once.
void RunExitFunctions();

// The arguments part of a process's command line. The device hands a
// program its arguments only; the desktop starts the command line with the
// program itself, quoted or not. The first word is skipped when its file
// name is the program's own (modulePath's file name, with or without its
// extension, in any case); the blanks after it go too. Never null.
const wchar_t* CommandLineArguments(const wchar_t* line, const wchar_t* modulePath);
