// The Windows headers' malloc.h includes the x86 compiler's aligned
// allocation header; device code uses no aligned allocation, so on ARM
// there is nothing to declare.
#pragma once
