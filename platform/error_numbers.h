#pragma once

#include <cstdint>

// The error numbers that have a meaning of their own in the program. A failed
// read or write carries the system's error number, a Windows one on every
// platform; the program adds its own codes for what is not a system call.
namespace error_numbers {

// Standard input cannot be had.
inline constexpr std::int32_t kNoInput = 104;
// Standard output cannot be had, or is of no known device type.
inline constexpr std::int32_t kNoOutput = 105;
// An entry that is not a number of the required width.
inline constexpr std::int32_t kInvalidNumber = 106;

// A pipe whose writer has gone (ERROR_BROKEN_PIPE): how such a pipe ends on
// Windows, so a read that gives it is the end of input.
inline constexpr std::int32_t kBrokenPipe = 109;
// A device attached to the system is not functioning (ERROR_GEN_FAILURE):
// given when the system refuses a call without saying why, or takes no byte
// of a write, so that such a failure is never taken for success.
inline constexpr std::int32_t kNoReason = 31;

}  // namespace error_numbers
