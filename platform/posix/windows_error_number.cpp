#include "platform/posix/windows_error_number.h"

#include <cerrno>

#include "platform/error_numbers.h"

namespace platform {

ErrorCode WindowsErrorNumber(int error) {
    switch (error) {
    // A standard stream is open when it is read or written (its set-up found
    // it), so EBADF is one not open in that direction: Windows refuses a read
    // or write on a handle without that access as access denied.
    case EBADF:
    case EACCES:
    case EPERM: return 5;   // access denied
    case ENOENT: return 2;  // file not found
    case EMFILE:
    case ENFILE: return 4;  // too many open files
    case ENOSPC:
    case EDQUOT: return 112;  // disk full
    case EFBIG: return 223;   // file too large
    case EPIPE: return 232;   // the pipe is being closed
    case EIO: return 1117;    // device I/O error
    case EISDIR: return 1;    // invalid function
    case EINVAL: return 87;   // invalid parameter
    default: return error_numbers::kGenFailure;
    }
}

}  // namespace platform
