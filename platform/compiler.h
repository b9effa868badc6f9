#pragma once

// The two compiler features behind an error's origin: a function that is never
// inlined, so that it has a call site of its own, and that function's return
// address. GCC and Clang spell them one way, MSVC another.
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
#define DIVIDE_NOINLINE __declspec(noinline)
#define DIVIDE_RETURN_ADDRESS() _ReturnAddress()
#else
#define DIVIDE_NOINLINE [[gnu::noinline]]
#define DIVIDE_RETURN_ADDRESS() __builtin_return_address(0)
#endif
