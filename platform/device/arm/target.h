// Included before every source of the ARM device build
// (cmake/arm-wince.cmake): what the Windows headers expect of a compiler
// for Windows that Debian's compiler for bare ARM does not say itself.
#pragma once

// The Windows headers' own target test.
#define _WIN32 1
#define WIN32 1
#define __MINGW32__ 1
#define __MSVCRT__ 1

// One calling sequence on ARM: the x86 keywords mean nothing here (the
// device's compilers ignore them too), and exports come from the .def files,
// not from declarations.
#define __stdcall
#define __cdecl
#define __fastcall
#define __thiscall
#define _stdcall
#define _cdecl
#define __declspec(x)
