#include "platform/posix/main_program_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// What the link gives in a case, and how often it was read.
const char* g_link_target = nullptr;  // null: the link cannot be read
int g_link_reads = 0;

ssize_t ReadLink(char* buffer, std::size_t size) {
    ++g_link_reads;
    if (g_link_target == nullptr) return -1;
    // As readlink does: cut at `size`, no terminating zero.
    const std::size_t length = std::min(std::strlen(g_link_target), size);
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): readlink's way, as above
    std::memcpy(buffer, g_link_target, length);
    return static_cast<ssize_t>(length);
}

// The link's buffer, with bytes after it that must be left alone.
struct LinkBuffer {
    char bytes[64];
    char after[8];
};

TEST(MainProgramPath, TheStartedAsPathFirstTheLinkOnlyWithoutIt) {
    const std::string long_link = "/" + std::string(100, 'p');
    const struct {
        const char* why;
        const char* started_as;
        const char* link_target;
        std::string path;
        int link_reads;
    } cases[] = {
        {"started as a path: the link is never read", "./bin/divide", "/usr/bin/divide",
         "./bin/divide", 0},
        {"started as a path, and no /proc", "/usr/bin/divide", nullptr, "/usr/bin/divide", 0},
        {"no path given: the link", nullptr, "/usr/bin/divide", "/usr/bin/divide", 1},
        {"an empty path: the link", "", "/usr/bin/divide", "/usr/bin/divide", 1},
        {"no path and no /proc: no name", nullptr, nullptr, "", 1},
        {"an empty path and no /proc: no name", "", nullptr, "", 1},
        {"a link longer than the buffer is cut, with room for its zero", nullptr, long_link.c_str(),
         long_link.substr(0, sizeof(LinkBuffer::bytes) - 1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        g_link_target = c.link_target;
        g_link_reads = 0;
        LinkBuffer link;
        std::memset(&link, '#', sizeof link);
        const char* path =
            platform::MainProgramPath(c.started_as, ReadLink, link.bytes, sizeof link.bytes);
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::string(path), c.path);
        EXPECT_EQ(g_link_reads, c.link_reads);
        EXPECT_EQ(std::string(link.after, sizeof link.after), std::string(sizeof link.after, '#'));
    }
}

}  // namespace
