#pragma once

#include <cstdint>

// The Windows system error numbers that have a meaning of their own in the
// program. A failed read or write carries the system's error number, a
// Windows one on every platform.
namespace error_numbers {

// A pipe whose writer has gone (ERROR_BROKEN_PIPE): how such a pipe ends on
// Windows, so a read that gives it is the end of input.
inline constexpr std::int32_t kBrokenPipe = 109;
// A device attached to the system is not functioning (ERROR_GEN_FAILURE):
// given when the system refuses a call without saying why, or takes no byte
// of a write, so that such a failure is never taken for success.
inline constexpr std::int32_t kGenFailure = 31;

}  // namespace error_numbers
