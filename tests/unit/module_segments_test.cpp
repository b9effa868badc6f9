/*
 * Checks how platform::ModuleAddress finds the start of the module that holds a given address.
 * Segment builds program headers for two made-up layouts, one with fixed addresses and one counted
 * from 0, and the test puts them in a dl_phdr_info with a load bias. The answer is the bias plus
 * the lowest PT_LOAD address, or nothing when no loaded segment covers the address.
 */
#include "platform/posix/module_segments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace {

using ProgramHeader = ElfW(Phdr);

// Where a segment lies: the address it names, and its size in memory.
struct Extent {
    // As written in the header, before the load bias is added.
    std::uintptr_t address;
    std::uintptr_t size;
};

// Header fields other than these three stay zero, so the cases rest on type, address and memory
// size alone.
ProgramHeader Segment(ElfW(Word) type, Extent extent) {
    ProgramHeader segment{};
    segment.p_type = type;
    segment.p_vaddr = extent.address;
    segment.p_memsz = extent.size;
    return segment;
}

// A program that is not position-independent, as the linker lays it out: its
// segments at the addresses they name, the stack's segment at 0 among them.
const std::vector<ProgramHeader> kFixedProgram = {
    Segment(PT_PHDR, {0x400040, 0x1C0}),
    Segment(PT_LOAD, {0x400000, 0x1000}),
    Segment(PT_LOAD, {0x401000, 0x5000}),
    Segment(PT_TLS, {0x407000, 0x10}),
    Segment(PT_GNU_STACK, {0, 0}),
    Segment(PT_LOAD, {0x407000, 0x2000}),
    Segment(PT_GNU_RELRO, {0x407000, 0x1000}),
};

// The same program, position-independent: its addresses count from 0.
const std::vector<ProgramHeader> kMovableProgram = {
    Segment(PT_PHDR, {0x40, 0x1C0}),    Segment(PT_LOAD, {0, 0x1000}),
    Segment(PT_LOAD, {0x1000, 0x5000}), Segment(PT_GNU_STACK, {0, 0}),
    Segment(PT_LOAD, {0x7000, 0x2000}),
};

TEST(ModuleSegments, TheLowestLoadedSegmentIsTheModulesAddress) {
    constexpr std::uintptr_t kBias = 0x55550000;  // within 32 bits too
    // Reversed, so that taking the first PT_LOAD listed would give 0x407000 instead of 0x400000.
    const std::vector<ProgramHeader> kLowestLast(kFixedProgram.rbegin(), kFixedProgram.rend());
    const std::vector<ProgramHeader> kNoteAlone = {Segment(PT_NOTE, {0x400000, 0x1000})};
    const struct {
        const char* why;
        // Rows refer to vectors that outlive the loop, since the module info below keeps only a
        // pointer to their headers.
        const std::vector<ProgramHeader>& segments;
        std::uintptr_t load_bias;
        std::uintptr_t address;
        // Empty when no loaded segment holds the address. The last one of the fixed program spans
        // 0x407000 + 0x2000, so 0x408FFF is inside and 0x409000 is already outside.
        std::optional<std::uintptr_t> module_address;
    } cases[] = {
        {"code of a fixed program: not the stack's 0", kFixedProgram, 0, 0x402345, 0x400000},
        {"its first byte", kFixedProgram, 0, 0x400000, 0x400000},
        {"its last byte", kFixedProgram, 0, 0x408FFF, 0x400000},
        {"past its last byte", kFixedProgram, 0, 0x409000, std::nullopt},
        {"below its first byte", kFixedProgram, 0, 0x3FFFFF, std::nullopt},
        {"a movable program, where it was loaded", kMovableProgram, kBias, kBias + 0x2345, kBias},
        {"not at the addresses it names", kMovableProgram, kBias, 0x2345, std::nullopt},
        {"the segments listed lowest last", kLowestLast, 0, 0x402345, 0x400000},
        {"only loaded segments hold code", kNoteAlone, 0, 0x400010, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        dl_phdr_info module{};
        // With bias 0x55550000 the address 0x55552345 falls in the segment named 0x1000, yet the
        // expected answer is the bias itself, as the lowest segment is at 0.
        module.dlpi_addr = c.load_bias;
        module.dlpi_phdr = c.segments.data();
        module.dlpi_phnum = static_cast<ElfW(Half)>(c.segments.size());
        EXPECT_EQ(platform::ModuleAddress(module, c.address), c.module_address);
    }
}

}  // namespace
