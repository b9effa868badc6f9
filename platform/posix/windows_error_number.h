#pragma once

#include "platform/platform.h"

namespace platform {

/// The Windows system error number that means the same as an errno value;
/// 31 (a device not functioning) for any errno without a meaning of its own.
ErrorCode WindowsErrorNumber(int error);

}  // namespace platform
