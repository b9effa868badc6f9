#pragma once

#include <cstdint>
#include <string_view>

/// Conversion of one entry token to a number of the given width.
///
/// A token is an optional sign, then either decimal digits or a hexadecimal
/// prefix ($, x, X, 0x or 0X) and hexadecimal digits. A decimal value must lie
/// in the signed range of the width; hexadecimal digits give the width's bit
/// pattern (at most 8 or 16 significant digits), which a minus sign negates
/// modulo 2 to the power of the width. False for any other token.
bool ConvertToken(std::string_view token, std::int32_t& value) noexcept;
bool ConvertToken(std::string_view token, std::int64_t& value) noexcept;
