#pragma once

#include <cstdint>

// The program's own input/output error codes, which no system gives: the
// console leaves them in PendingIoError beside the system's error numbers,
// for what is not a system call.
namespace io_error_codes {

// Standard input cannot be had.
inline constexpr std::int32_t kNoInput = 104;
// Standard output cannot be had, or is of no known device type.
inline constexpr std::int32_t kNoOutput = 105;
// An entry that is not a number of the required width.
inline constexpr std::int32_t kInvalidNumber = 106;

}  // namespace io_error_codes
