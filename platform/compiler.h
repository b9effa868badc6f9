#pragma once

// The two compiler features behind an error's origin: a function that is never
// inlined, so that it has a call site of its own, and that function's return
// address. GCC and Clang, the compilers that build the program, both spell
// them this way.
#define DIVIDE_NOINLINE [[gnu::noinline]]
#define DIVIDE_RETURN_ADDRESS() __builtin_return_address(0)
