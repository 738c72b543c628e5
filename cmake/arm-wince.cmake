# Build of the four device binaries for ARM Windows CE (TekaCE.dll,
# TekaReg.exe, TekaUnReg.exe, DuloSetup.dll), from the same targets and
# sources as the x86 device build. Debian has no compiler for ARM Windows CE,
# so Debian's compiler for bare ARM compiles and links each binary into one
# ELF image at its final addresses, keeping the relocations, and the
# project's image writer (tools/ceimage) writes the Windows CE image from it
# (teka_device_binary in cmake/Teka.cmake). Nothing else is built.
#
# The device's processors run ARMv4T code with interworking; the options
# below make the code follow the device's calling sequence, each checked by
# tests/ce_arm (the generated code and the binaries themselves):
#   -marm -march=armv4t   ARM instructions of ARMv4T only (no Thumb-2, no
#                         ARMv5 instructions such as blx or clz).
#                         Functions return with bx lr and call through
#                         pointers with bx, so Thumb callers and callees of
#                         the device work (interworking).
#   -mabi=aapcs -mfloat-abi=soft
#                         The ARM EABI's procedure call standard: arguments in
#                         R0-R3 and then the stack, results in R0 (R0/R1 for
#                         64 bits, low word first), R4-R11 preserved, floating
#                         point in integer registers, as on the device.
#                         It differs from the device's sequence in one rule:
#                         a 64-bit argument (long long, double) goes to an
#                         even register pair or an 8-byte aligned stack slot,
#                         where the device passes it 4-byte aligned. The older
#                         ABI (-mabi=apcs-gnu) would match that rule, but its
#                         objects cannot be linked with the compiler's integer
#                         helpers (libgcc is built for the EABI only). So no
#                         function that crosses the binary's boundary (an
#                         import from coredll.dll or ole32.dll, an export, a
#                         method of a COM interface the system calls) takes a
#                         64-bit argument: tests/ce_arm checks the imports'
#                         declarations and the exports' and interfaces'
#                         declarations for it. Inside a binary both sides use
#                         the same rule. The EABI also aligns 64-bit members of
#                         structures to 8 bytes, as the device's compilers do.
#   -fshort-wchar         wchar_t of 16 bits, as on the device (the EABI's is 32).
#   -fno-short-enums      enums of 32 bits, as on the device (bare-metal ARM
#                         gives an enum the smallest type that holds it).
#   -fno-use-cxa-atexit   static destructors registered with atexit, which
#                         the device runtime provides (platform/device/runtime).
#   -ffunction-sections -fdata-sections, and --gc-sections when linking
#                         each function and object its own section, so that
#                         the link keeps only what the entry point and the
#                         exports reach: exactly the imports the code calls.
#   -fno-unwind-tables -fno-asynchronous-unwind-tables
#                         no unwinding tables: device code raises no exceptions.
# The compiler's integer and floating point helpers come from its own libgcc
# (built for the EABI, which is why the EABI above); they take no 64-bit
# argument at an odd position, no wchar_t and no enum, so the linker's
# warnings about those differences are turned off.
#
# Headers: the Windows headers are Debian's mingw-w64 ones, as in the x86
# build, with the C++ headers of Debian's mingw-w64 compiler (configured for
# those C headers); platform/device/arm/target.h says what a compiler for
# Windows would have said itself. The bare ARM C library (newlib) and its
# headers are never used: every C function comes from the device's coredll.dll.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_CXX_COMPILER arm-none-eabi-g++)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(TEKA_CE_ARM ON CACHE BOOL "" FORCE)

set(TEKA_CE_ARM_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform/device/arm)
file(GLOB TEKA_MINGW_CXX_DIR LIST_DIRECTORIES true /usr/lib/gcc/i686-w64-mingw32/*-win32/include/c++)
list(SORT TEKA_MINGW_CXX_DIR)
list(GET TEKA_MINGW_CXX_DIR -1 TEKA_MINGW_CXX_DIR)
execute_process(COMMAND arm-none-eabi-gcc -print-file-name=include
                OUTPUT_VARIABLE TEKA_ARM_GCC_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)

set(TEKA_CE_ARM_CODE_FLAGS
    "-marm -march=armv4t -mabi=aapcs -mfloat-abi=soft -fshort-wchar -fno-short-enums -ffunction-sections -fdata-sections -fno-unwind-tables -fno-asynchronous-unwind-tables")
set(TEKA_CE_ARM_INCLUDES
    "-nostdinc -include ${TEKA_CE_ARM_DIR}/target.h -isystem ${TEKA_MINGW_CXX_DIR} -isystem ${TEKA_MINGW_CXX_DIR}/i686-w64-mingw32 -isystem /usr/share/mingw-w64/include -isystem ${TEKA_CE_ARM_DIR}/include -isystem ${TEKA_ARM_GCC_INCLUDE}")
set(CMAKE_C_FLAGS_INIT "${TEKA_CE_ARM_CODE_FLAGS} ${TEKA_CE_ARM_INCLUDES}")
set(CMAKE_CXX_FLAGS_INIT "${TEKA_CE_ARM_CODE_FLAGS} -fno-use-cxa-atexit ${TEKA_CE_ARM_INCLUDES}")
set(CMAKE_ASM_FLAGS_INIT "-marm -march=armv4t -mabi=aapcs -mfloat-abi=soft")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -Wl,--no-wchar-size-warning -Wl,--no-enum-size-warning")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-nostdlib -Wl,--no-wchar-size-warning -Wl,--no-enum-size-warning")
