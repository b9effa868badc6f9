/*
 * Decides whether a module holds an address and, in the same pass over its segments, finds its
 * lowest start.
 */
#include "platform/posix/module_segments.h"

namespace platform {

std::optional<std::uintptr_t> ModuleAddress(const dl_phdr_info& module, std::uintptr_t address) {
    std::uintptr_t lowest = UINTPTR_MAX;
    bool holds = false;
    for (ElfW(Half) i = 0; i < module.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = module.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t start = module.dlpi_addr + segment.p_vaddr;
        if (start < lowest) lowest = start;
        // Subtracting after the `start` test cannot wrap, as `start + p_memsz` could; the end is
        // exclusive.
        if (address >= start && address - start < segment.p_memsz) holds = true;
    }
    if (!holds) return std::nullopt;
    return lowest;
}

}  // namespace platform
