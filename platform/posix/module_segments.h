#pragma once

#include <link.h>

#include <cstddef>
#include <cstdint>

namespace platform {

using ProgramHeader = ElfW(Phdr);

/// Whether a module, whose program headers are the `count` `segments` at
/// `load_bias` bytes from the addresses they name, holds `address` in one of
/// its loaded segments. When it does, `lowest` is where the lowest of them
/// starts: the module's own address, from which a position in it counts.
/// Only PT_LOAD segments lie in memory; the others (PT_GNU_STACK, at address
/// 0, for one) say nothing of where the module is.
bool ModuleHolds(const ProgramHeader* segments, std::size_t count, std::uintptr_t load_bias,
                 std::uintptr_t address, std::uintptr_t& lowest);

}  // namespace platform
