#include "console/token_conversion.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// The value of a decimal digit; more than 9 for any other byte.
template <typename Unsigned>
Unsigned DecimalDigit(char c) {
    return static_cast<Unsigned>(static_cast<Unsigned>(static_cast<unsigned char>(c)) - Unsigned{'0'});
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The length of the hexadecimal prefix at the front of `token`: 0 when it has
// none.
std::size_t HexPrefixLength(std::string_view token) {
    if (token.empty()) return 0;
    if (DecimalDigit<unsigned>(token.front()) - 1 < 9) return 0;  // 1 to 9, as most entries
    switch (token.front()) {
    case '$':
    case 'x':
    case 'X': return 1;
    case '0': return token.size() > 1 && (token[1] == 'x' || token[1] == 'X') ? 2 : 0;
    default: return 0;
    }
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

// Eight digits read as one 64-bit word, the first in its lowest byte: on a
// little-endian processor, the order in which they lie in memory.
constexpr bool kEightAtOnce = std::endian::native == std::endian::little;
constexpr std::uint64_t kEachByte = 0x0101010101010101;

std::uint64_t EightBytes(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether each byte of the word is a decimal digit, 30 to 39: its upper half
// is 3, and adding 6 leaves it 3 (a lower half above 9 would carry into it).
// With every upper half 3, no byte carries into the next.
bool AllDecimalDigits(std::uint64_t word) {
    constexpr std::uint64_t kUpperHalves = 0xF0 * kEachByte;
    constexpr std::uint64_t kThrees = 0x30 * kEachByte;
    return (word & kUpperHalves) == kThrees && ((word + 6 * kEachByte) & kUpperHalves) == kThrees;
}

// The value of eight decimal digits, the first in the lowest byte: neighbours
// are joined into the values of two, then four, then all eight digits, each
// step one multiplication for every pair of lanes at once.
std::uint64_t EightDigitsValue(std::uint64_t word) {
    word -= '0' * kEachByte;
    word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FF;   // 16-bit lanes: 0 to 99
    word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFF;  // 32-bit lanes: 0 to 9999
    return (word * 10000 + (word >> 32)) & 0xFFFFFFFF;
}

// The magnitude of the decimal digits, if there are any and it is no more
// than `limit`. The first digits10 digits cannot overflow the unsigned type,
// so they are taken without a check, eight at a time while eight remain, and
// the limit is compared once after them; only longer runs (leading zeros make
// them possible) are checked before each step, so nothing wraps.
template <typename Unsigned>
bool ParseDecimal(std::string_view digits, Unsigned limit, Unsigned& magnitude) {
    constexpr std::size_t kUncheckedDigits = std::numeric_limits<Unsigned>::digits10;
    if (digits.empty()) return false;
    const std::size_t unchecked = digits.size() < kUncheckedDigits ? digits.size() : kUncheckedDigits;
    Unsigned value = 0;
    std::size_t i = 0;
    if constexpr (kEightAtOnce) {
        for (; unchecked - i >= 8; i += 8) {
            const std::uint64_t word = EightBytes(digits.data() + i);
            if (!AllDecimalDigits(word)) return false;
            value = static_cast<Unsigned>(value * 100000000 + EightDigitsValue(word));
        }
    }
    // Then one at a time: fewer than eight are left, which the "% 8" tells
    // the compiler, so that it unrolls the loop.
    const char* const rest = digits.data() + i;
    const std::size_t rest_count = kEightAtOnce ? (unchecked - i) % 8 : unchecked;
    for (std::size_t k = 0; k < rest_count; ++k) {
        const Unsigned digit = DecimalDigit<Unsigned>(rest[k]);
        if (digit > 9) return false;
        value = static_cast<Unsigned>(value * 10 + digit);
    }
    i = unchecked;
    for (; i < digits.size(); ++i) {
        const Unsigned digit = DecimalDigit<Unsigned>(digits[i]);
        if (digit > 9) return false;
        if (value > (limit - digit) / 10) return false;
        value = static_cast<Unsigned>(value * 10 + digit);
    }
    if (value > limit) return false;
    magnitude = value;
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
    // remove_prefix, not substr: substr's range check would bring the
    // library's exception code into a link that optimises across files.
    if (const std::size_t prefix = HexPrefixLength(token); prefix != 0) {
        token.remove_prefix(prefix);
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
