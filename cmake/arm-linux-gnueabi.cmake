# Cross build of the portable engine and its tests for 32-bit ARM (Debian's
# armel: ARMv5TE, the generation of the handhelds' cores), run under qemu's
# user-mode emulator. Only the engine and its tests are built
# (TEKA_ENGINE_ONLY); TEKA_CHAR=signed or unsigned picks the signedness of
# char, which compilers for the device choose differently.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabi)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(TEKA_ENGINE_ONLY ON CACHE BOOL "" FORCE)
# The cross C library has no code page modules; tools/install-deps unpacks
# Debian's armel ones here, for iconv's code page 936.
set(TEKA_ARM_GCONV_DIR /usr/local/lib/teka/armel-gconv CACHE PATH "glibc code page modules for armel")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env GCONV_PATH=${TEKA_ARM_GCONV_DIR} qemu-arm -cpu arm926 -L /usr/arm-linux-gnueabi)
