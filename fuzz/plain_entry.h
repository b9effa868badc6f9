#pragma once

// A second reading of the entry rules for the fuzz targets to check the
// program against. It shares no code with the program and is written for
// plainness, not speed: the digits are summed in 128 bits, where nothing a
// short token holds can wrap, and the range is checked afterwards.

#include <cstddef>
#include <optional>
#include <string_view>

namespace plain {

__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

inline bool IsHexDigit(char c) {
    return IsDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

inline int DigitValue(char c) {
    if (IsDecimalDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

/// The length of the hexadecimal prefix that `rest` starts with; 0 for none.
inline std::size_t PrefixLength(std::string_view rest) {
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) return 1;
    if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) return 2;
    return 0;
}

/// The hexadecimal digits, without leading zeros, as the width's bit pattern.
inline std::optional<Int128> HexValue(std::string_view digits, int bits, bool minus) {
    const UInt128 modulus = UInt128{1} << bits;
    const Int128 greatest = (Int128{1} << (bits - 1)) - 1;
    if (digits.size() > static_cast<std::size_t>(bits / 4)) return std::nullopt;
    UInt128 pattern = 0;
    for (const char c : digits) pattern = pattern * 16 + static_cast<UInt128>(DigitValue(c));
    if (minus) pattern = (modulus - pattern) % modulus;
    auto value = static_cast<Int128>(pattern);
    if (value > greatest) value -= static_cast<Int128>(modulus);
    return value;
}

/// The decimal digits, without leading zeros, as a value of the width's range.
inline std::optional<Int128> DecimalValue(std::string_view digits, int bits, bool minus) {
    const Int128 least = -(Int128{1} << (bits - 1));
    const Int128 greatest = (Int128{1} << (bits - 1)) - 1;
    // Twenty digits exceed every 64-bit value already; more would only be
    // more of the same.
    if (digits.size() > 20) return std::nullopt;
    Int128 value = 0;
    for (const char c : digits) value = value * 10 + DigitValue(c);
    if (minus) value = -value;
    if (value < least || value > greatest) return std::nullopt;
    return value;
}

/// The value of `token` as a number of `bits` (32 or 64) bits, or nothing when
/// the token is not such a number.
///   token  = [sign] (decimal | prefix hexdigits)
///   sign   = "+" | "-"
///   prefix = "$" | "x" | "X" | "0x" | "0X"
/// Decimal: the signed value must lie in the width's range. Hexadecimal: at
/// most bits/4 digits after the leading zeros; they are the width's bit
/// pattern, read as two's complement; a minus sign negates modulo 2^bits.
inline std::optional<Int128> Convert(std::string_view token, int bits) {
    std::size_t at = 0;
    bool minus = false;
    if (at < token.size() && (token[at] == '+' || token[at] == '-')) {
        minus = token[at] == '-';
        ++at;
    }
    const std::size_t prefix = PrefixLength(token.substr(at));
    const bool hex = prefix != 0;
    at += prefix;
    std::string_view digits = token.substr(at);
    if (digits.empty()) return std::nullopt;
    for (const char c : digits) {
        if (hex ? !IsHexDigit(c) : !IsDecimalDigit(c)) return std::nullopt;
    }
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    return hex ? HexValue(digits, bits, minus) : DecimalValue(digits, bits, minus);
}

/// The decimal text of a value: a minus sign when negative, then the digits.
inline std::string_view DecimalText(Int128 value, char (&buffer)[48]) {
    char* end = buffer + sizeof buffer;
    char* first = end;
    const bool negative = value < 0;
    UInt128 magnitude = negative ? static_cast<UInt128>(-value) : static_cast<UInt128>(value);
    do {
        *--first = static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--first = '-';
    return {first, static_cast<std::size_t>(end - first)};
}

}  // namespace plain
