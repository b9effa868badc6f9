/*
 * Checks that CopyModuleFileName takes what follows the last separator of a path, cuts it to 260
 * bytes and puts '?' in place of control bytes. Each row names its own separator, so both path
 * styles run on any platform. The copy goes into a buffer with guard bytes behind it, which shows
 * a write past the end.
 */
#include "platform/module_file_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using platform::ModuleInfo;

// The longest name a report shows, as a Windows path is at most that long;
// the program's own constant must agree with it.
constexpr std::size_t kMax = 260;
static_assert(ModuleInfo::kMaxFileName == kMax);

// The copy's buffer, with bytes after it that it must leave alone.
struct Copy {
    // One byte more than the longest name, for its terminating zero: a name of 260 bytes has it at
    // index 260.
    char file_name[kMax + 1];
    char after[8];
};

TEST(ModuleFileName, TheNameAfterTheLastSeparatorCutAndShownAsText) {
    const std::string long_name(300, 'n');
    const struct {
        const char* why;
        std::string path;
        char separator;
        std::string name;
    } cases[] = {
        {"a POSIX path", "/usr/local/bin/divide", '/', "divide"},
        {"a Windows path", "C:\\Program Files\\divide\\divide.exe", '\\', "divide.exe"},
        {"a backslash is a byte of a POSIX name", "/tmp/a\\b", '/', "a\\b"},
        {"no separator: the whole path", "divide", '/', "divide"},
        {"a separator last: no name", "/usr/bin/", '/', ""},
        {"an empty path", "", '/', ""},
        {"260 bytes, the longest name, whole", "/d/" + std::string(kMax, 'n'), '/',
         std::string(kMax, 'n')},
        {"261 bytes cut to 260", "/d/" + std::string(kMax, 'n') + "x", '/',
         std::string(kMax, 'n')},
        {"300 bytes cut to 260", "C:\\" + long_name, '\\', long_name.substr(0, kMax)},
        {"control bytes 1 to 31 and 127", "/d/a\x01" "b\x1F" "c\x7F" "d\ne\r\t", '/',
         "a?b?c?d?e??"},
        {"bytes 32, 126 and 128 kept", "/d/ ~\x80", '/', " ~\x80"},
        {"UTF-8 letters kept", "/opt/\xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5", '/',
         "\xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5"},
        {"Windows-1251 letters kept", "C:\\\xE4\xE5\xEB\xE5\xED\xE8\xE5.exe", '\\',
         "\xE4\xE5\xEB\xE5\xED\xE8\xE5.exe"},
        {"a cut name shows its control bytes too", "/d/" + std::string(kMax - 1, 'n') + "\x1B",
         '/', std::string(kMax - 1, 'n') + "?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Copy copy;
        // The fill holds no zero, so the one checked below can only come from the copy, and the
        // guard bytes have a known value to keep.
        std::memset(&copy, '#', sizeof copy);
        platform::CopyModuleFileName(c.path.c_str(), c.separator, copy.file_name);
        // Must pass before the buffer is read as a string, which would run on past the name
        // without a zero. For an empty name the zero is at index 0.
        ASSERT_EQ(copy.file_name[c.name.size()], '\0');
        EXPECT_EQ(std::string(copy.file_name), c.name);
        EXPECT_EQ(std::string(copy.after, sizeof copy.after), std::string(sizeof copy.after, '#'));
    }
}

}  // namespace
