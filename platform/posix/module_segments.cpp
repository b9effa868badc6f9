#include "platform/posix/module_segments.h"

namespace platform {

bool ModuleHolds(const ProgramHeader* segments, std::size_t count, std::uintptr_t load_bias,
                 std::uintptr_t address, std::uintptr_t& lowest) {
    std::uintptr_t first = UINTPTR_MAX;
    bool holds = false;
    for (std::size_t i = 0; i < count; ++i) {
        const ProgramHeader& segment = segments[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t start = load_bias + segment.p_vaddr;
        if (start < first) first = start;
        if (address >= start && address - start < segment.p_memsz) holds = true;
    }
    if (holds) lowest = first;
    return holds;
}

}  // namespace platform
