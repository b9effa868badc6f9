#pragma once

#include <link.h>

#include <cstdint>
#include <optional>

namespace platform {

/// The address of `module` (as dl_iterate_phdr describes it) when one of its
/// loaded segments holds `address`: where the lowest of them starts, from
/// which a position in the module counts. Only PT_LOAD segments lie in
/// memory; the others (PT_GNU_STACK, at address 0, for one) say nothing of
/// where the module is.
std::optional<std::uintptr_t> ModuleAddress(const dl_phdr_info& module, std::uintptr_t address);

}  // namespace platform
