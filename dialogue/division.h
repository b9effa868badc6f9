#pragma once

#include <cstdint>

/// A divided by B, truncated toward zero. Raises EDivByZero for a zero B.
/// The dialogue calls it only when B < A, so the quotient always fits.
std::int64_t Divide(std::int64_t dividend, std::int64_t divisor);
