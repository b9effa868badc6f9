#pragma once

#include <cstdint>

/// A divided by B, truncated toward zero. A zero B is reported as EDivByZero.
/// The dialogue calls it only when B < A, so the quotient always fits.
std::int64_t Divide(std::int64_t dividend, std::int64_t divisor);
