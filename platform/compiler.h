#pragma once

#include <cstdint>

// The two compiler features behind an error's origin: a function that is never
// inlined, so that it has a call site of its own, and that function's return
// address. GCC and Clang, the compilers that build the program, both spell
// them this way.
#define DIVIDE_NOINLINE [[gnu::noinline]]

#if defined(__arm__)
// On 32-bit ARM a return into Thumb code carries the Thumb state in bit 0 of
// the address: the instruction returned to starts at the even address below.
#define DIVIDE_RETURN_ADDRESS() DivideCodeAddress(__builtin_return_address(0))
inline const void* DivideCodeAddress(const void* return_address) noexcept {
    const std::uintptr_t thumb = reinterpret_cast<std::uintptr_t>(return_address) & 1U;
    return static_cast<const char*>(return_address) - thumb;
}
#else
#define DIVIDE_RETURN_ADDRESS() __builtin_return_address(0)
#endif
