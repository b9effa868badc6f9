#include "platform/posix/windows_error_number.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// The errno values that no stream of the end-to-end suite can be made to give
// on demand; the others (EBADF, EPIPE, ENOSPC, EISDIR, EFBIG, EIO) are checked
// there, through the real program. The numbers are Windows' own, so a report
// reads the same on every system.
TEST(WindowsErrorNumber, ErrnoValuesWithoutAStreamOfTheirOwn) {
    const struct {
        int error;
        platform::ErrorCode number;
        const char* why;
    } cases[] = {
        {EACCES, 5, "access denied"},
        {EPERM, 5, "access denied: an operation not permitted"},
        {ENOENT, 2, "file not found"},
        {EMFILE, 4, "too many open files, in the process"},
        {ENFILE, 4, "too many open files, in the system"},
        {EDQUOT, 112, "a disk quota is a full disk"},
        {EINVAL, 87, "invalid parameter"},
        {ENOTTY, 31, "no number of its own: a device not functioning"},
        {ECONNRESET, 31, "no number of its own"},
        {0, 31, "no errno at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(platform::WindowsErrorNumber(c.error), c.number) << "errno " << c.error;
    }
}

}  // namespace
