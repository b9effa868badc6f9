#pragma once

#include <cstddef>

#include "platform/platform.h"

namespace platform {

/// Writes every byte, continuing after writes that the system accepts only in
/// part. Gives 0, or the error number of the write that was refused.
ErrorCode WriteAll(Handle handle, const void* bytes, std::size_t size);

}  // namespace platform
