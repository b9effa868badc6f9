#include "console/token_conversion.h"

#include <limits>
#include <type_traits>

namespace {

int DecimalDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Removes a hexadecimal prefix from the front of `digits`; false when there
// is none.
bool ConsumeHexPrefix(std::string_view& digits) {
    if (digits.starts_with('$') || digits.starts_with('x') || digits.starts_with('X')) {
        digits.remove_prefix(1);
        return true;
    }
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        return true;
    }
    return false;
}

// The bit pattern of the hexadecimal digits, if there are any and they fit.
template <typename Unsigned>
bool ParseHex(std::string_view digits, Unsigned& pattern) {
    constexpr int kMaxSignificant = std::numeric_limits<Unsigned>::digits / 4;
    if (digits.empty()) return false;
    pattern = 0;
    int significant = 0;
    for (const char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        if (pattern == 0 && digit == 0) continue;  // a leading zero
        if (++significant > kMaxSignificant) return false;
        pattern = static_cast<Unsigned>((pattern << 4) | static_cast<Unsigned>(digit));
    }
    return true;
}

// The magnitude of the decimal digits, if there are any and it is no more
// than `limit`. Overflow is checked before each step, so nothing wraps.
template <typename Unsigned>
bool ParseDecimal(std::string_view digits, Unsigned limit, Unsigned& magnitude) {
    if (digits.empty()) return false;
    magnitude = 0;
    for (const char c : digits) {
        const int digit = DecimalDigit(c);
        if (digit < 0) return false;
        const auto d = static_cast<Unsigned>(digit);
        if (magnitude > (limit - d) / 10) return false;
        magnitude = static_cast<Unsigned>(magnitude * 10 + d);
    }
    return true;
}

template <typename Signed>
bool Convert(std::string_view token, Signed& value) {
    using Unsigned = std::make_unsigned_t<Signed>;
    bool negative = false;
    if (token.starts_with('+') || token.starts_with('-')) {
        negative = token.front() == '-';
        token.remove_prefix(1);
    }
    Unsigned magnitude = 0;
    if (ConsumeHexPrefix(token)) {
        if (!ParseHex(token, magnitude)) return false;
    } else {
        // The negative range reaches one further than the positive one.
        const auto limit = static_cast<Unsigned>(
            static_cast<Unsigned>(std::numeric_limits<Signed>::max()) + (negative ? 1U : 0U));
        if (!ParseDecimal(token, limit, magnitude)) return false;
    }
    // Negation and the signed reading are both modulo 2 to the width.
    const Unsigned pattern = negative ? static_cast<Unsigned>(0U - magnitude) : magnitude;
    value = static_cast<Signed>(pattern);
    return true;
}

}  // namespace

bool ConvertToken(std::string_view token, std::int32_t& value) noexcept {
    return Convert(token, value);
}

bool ConvertToken(std::string_view token, std::int64_t& value) noexcept {
    return Convert(token, value);
}
