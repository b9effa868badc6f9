#include "platform/posix/module_segments.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using platform::ProgramHeader;

ProgramHeader Segment(ElfW(Word) type, std::uintptr_t address, std::uintptr_t size) {
    ProgramHeader segment{};
    segment.p_type = type;
    segment.p_vaddr = address;
    segment.p_memsz = size;
    return segment;
}

// A program that is not position-independent, as the linker lays it out: its
// segments at the addresses they name, the stack's segment at 0 among them.
const std::vector<ProgramHeader> kFixedProgram = {
    Segment(PT_PHDR, 0x400040, 0x1C0),
    Segment(PT_LOAD, 0x400000, 0x1000),
    Segment(PT_LOAD, 0x401000, 0x5000),
    Segment(PT_TLS, 0x407000, 0x10),
    Segment(PT_GNU_STACK, 0, 0),
    Segment(PT_LOAD, 0x407000, 0x2000),
    Segment(PT_GNU_RELRO, 0x407000, 0x1000),
};

// The same program, position-independent: its addresses count from 0.
const std::vector<ProgramHeader> kMovableProgram = {
    Segment(PT_PHDR, 0x40, 0x1C0),    Segment(PT_LOAD, 0, 0x1000),
    Segment(PT_LOAD, 0x1000, 0x5000), Segment(PT_GNU_STACK, 0, 0),
    Segment(PT_LOAD, 0x7000, 0x2000),
};

TEST(ModuleSegments, TheLowestLoadedSegmentIsTheModulesAddress) {
    constexpr std::uintptr_t kBias = 0x55550000;  // within 32 bits too
    const struct {
        const char* why;
        const std::vector<ProgramHeader>& segments;
        std::uintptr_t load_bias;
        std::uintptr_t address;
        bool holds;
        std::uintptr_t lowest;
    } cases[] = {
        {"code of a fixed program: not the stack's 0", kFixedProgram, 0, 0x402345, true, 0x400000},
        {"its first byte", kFixedProgram, 0, 0x400000, true, 0x400000},
        {"its last byte", kFixedProgram, 0, 0x408FFF, true, 0x400000},
        {"past its last byte", kFixedProgram, 0, 0x409000, false, 0},
        {"below its first byte", kFixedProgram, 0, 0x3FFFFF, false, 0},
        {"a movable program, where it was loaded", kMovableProgram, kBias, kBias + 0x2345, true,
         kBias},
        {"the addresses it names, not where it was loaded", kMovableProgram, kBias, 0x2345, false,
         0},
        {"the segments listed lowest last",
         {kFixedProgram.rbegin(), kFixedProgram.rend()},
         0,
         0x402345,
         true,
         0x400000},
        {"only loaded segments hold code",
         {Segment(PT_NOTE, 0x400000, 0x1000)},
         0,
         0x400010,
         false,
         0},
        {"no segments at all", {}, 0, 0x402345, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::uintptr_t lowest = 0;
        EXPECT_EQ(platform::ModuleHolds(c.segments.data(), c.segments.size(), c.load_bias,
                                        c.address, lowest),
                  c.holds);
        EXPECT_EQ(lowest, c.lowest);
    }
}

}  // namespace
