#include "console/token_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The expected value at each width; nullopt where the token is invalid.
struct Case {
    std::string_view token;
    std::optional<std::int32_t> as32;
    std::optional<std::int64_t> as64;
};

constexpr std::int64_t kMin64 = INT64_MIN;

// A case to a row, each with the reason it fails beside it: clang-format would
// break the row whose bytes are two literals (so that a hexadecimal escape
// stops before a digit), and align the reasons of other groups with theirs.
// clang-format off
const std::array kCases = {
    Case{"12", 12, 12},
    Case{"+7", 7, 7},
    Case{"-0", 0, 0},
    Case{"0", 0, 0},
    Case{"00012", 12, 12},
    Case{"$1F", 31, 31},
    Case{"x1F", 31, 31},
    Case{"X1f", 31, 31},
    Case{"0x1F", 31, 31},
    Case{"0X1F", 31, 31},
    Case{"-$10", -16, -16},
    Case{"+$10", 16, 16},
    Case{"$0000000000000000000000FF", 255, 255},  // leading zeros are not significant
    Case{"$FFFFFFFF", -1, 4294967295},
    Case{"-$FFFFFFFF", 1, -4294967295},
    Case{"$80000000", INT32_MIN, 2147483648},
    Case{"-$80000000", INT32_MIN, -2147483648},
    Case{"$100000000", std::nullopt, 4294967296},  // nine significant digits
    Case{"2147483647", INT32_MAX, 2147483647},
    Case{"2147483648", std::nullopt, 2147483648},
    Case{"-2147483648", INT32_MIN, -2147483648},
    Case{"-2147483649", std::nullopt, -2147483649},
    Case{"9223372036854775807", std::nullopt, INT64_MAX},
    Case{"9223372036854775808", std::nullopt, std::nullopt},
    Case{"-9223372036854775808", std::nullopt, kMin64},
    Case{"-9223372036854775809", std::nullopt, std::nullopt},
    Case{"18446744073709551616", std::nullopt, std::nullopt},  // wraps to 0 in 64 bits
    Case{"99999999999999999999", std::nullopt, std::nullopt},
    Case{"00000000000000000000000000000012", 12, 12},
    // Around the first 9 (32 bits) or 19 (64 bits) digits, which are taken
    // without an overflow check, and the checked digits after them.
    Case{"999999999", 999999999, 999999999},
    Case{"9999999999", std::nullopt, 9999999999},
    Case{"0002147483647", INT32_MAX, 2147483647},   // the limit reached in the checked digits
    Case{"0002147483648", std::nullopt, 2147483648},
    Case{"-0002147483648", INT32_MIN, -2147483648},
    Case{"9999999999999999999", std::nullopt, std::nullopt},  // 19 digits beyond the signed range
    Case{"09223372036854775807", std::nullopt, INT64_MAX},
    Case{"09223372036854775808", std::nullopt, std::nullopt},
    Case{"-09223372036854775808", std::nullopt, kMin64},
    Case{"-09223372036854775809", std::nullopt, std::nullopt},
    Case{"0000000000000000000000000000009", 9, 9},
    Case{"$8000000000000000", std::nullopt, kMin64},
    Case{"$FFFFFFFFFFFFFFFF", std::nullopt, -1},
    Case{"-$FFFFFFFFFFFFFFFF", std::nullopt, 1},
    Case{"$10000000000000000", std::nullopt, std::nullopt},
    // Every hexadecimal digit, in both cases, and the digits at the ends of
    // each range: 0 and 9, A and F, a and f.
    Case{"$A", 10, 10},
    Case{"$F", 15, 15},
    Case{"$a", 10, 10},
    Case{"$f", 15, 15},
    Case{"$90", 144, 144},
    Case{"$ABCDEF", 0xABCDEF, 0xABCDEF},
    Case{"xabcdef", 0xABCDEF, 0xABCDEF},
    Case{"0XFEDCBA98", -19088744, 4275878552},
    Case{"$0123456789ABCDEF", std::nullopt, 0x0123456789ABCDEF},
    Case{"0x0123456789abcdef", std::nullopt, 0x0123456789ABCDEF},
    Case{"0123456789", 123456789, 123456789},  // every decimal digit
    // The bytes just outside each class of digits: / and : around 0 to 9,
    // @ and G around A to F, ` and g around a to f.
    Case{"1/", std::nullopt, std::nullopt},
    Case{"000000000:", std::nullopt, std::nullopt},           // among the checked digits (32 bits)
    Case{"0000000000000000000:", std::nullopt, std::nullopt}, // and at 64 bits
    Case{"000000000/", std::nullopt, std::nullopt},
    Case{"0000000000000000000/", std::nullopt, std::nullopt},
    Case{"1:", std::nullopt, std::nullopt},
    // Each byte from : to ? in one lane of eight digits read at once, every
    // lane taken in turn: their upper half is a digit's.
    Case{":2345678", std::nullopt, std::nullopt},
    Case{"1;345678", std::nullopt, std::nullopt},
    Case{"12<45678", std::nullopt, std::nullopt},
    Case{"123=5678", std::nullopt, std::nullopt},
    Case{"1234>678", std::nullopt, std::nullopt},
    Case{"12345?78", std::nullopt, std::nullopt},
    Case{"123456:8", std::nullopt, std::nullopt},
    Case{"1234567?", std::nullopt, std::nullopt},
    Case{"12345678;", std::nullopt, std::nullopt},         // after them, one at a time
    Case{"123456781234<678", std::nullopt, std::nullopt},  // in the second eight (64 bits)
    Case{"/", std::nullopt, std::nullopt},
    Case{":", std::nullopt, std::nullopt},
    Case{"$/", std::nullopt, std::nullopt},
    Case{"$:", std::nullopt, std::nullopt},
    Case{"$1@", std::nullopt, std::nullopt},
    Case{"$@", std::nullopt, std::nullopt},
    Case{"0x1G", std::nullopt, std::nullopt},
    Case{"$`", std::nullopt, std::nullopt},
    Case{"x1`", std::nullopt, std::nullopt},
    Case{"$g", std::nullopt, std::nullopt},
    Case{"X1g", std::nullopt, std::nullopt},
    Case{"!", std::nullopt, std::nullopt},     // the first byte that can stand in a token
    Case{"1!", std::nullopt, std::nullopt},
    Case{"-!", std::nullopt, std::nullopt},
    // Not numbers at all, at either width.
    Case{"12abc", std::nullopt, std::nullopt},   // trailing letters
    Case{"1F", std::nullopt, std::nullopt},      // hexadecimal digits without a prefix
    Case{"1e3", std::nullopt, std::nullopt},     // no exponents
    Case{"1.5", std::nullopt, std::nullopt},     // no fractions
    Case{"1,5", std::nullopt, std::nullopt},
    Case{"+-5", std::nullopt, std::nullopt},     // two signs
    Case{"--5", std::nullopt, std::nullopt},
    Case{"5-", std::nullopt, std::nullopt},      // a sign after the digits
    Case{"$", std::nullopt, std::nullopt},       // a prefix alone
    Case{"x", std::nullopt, std::nullopt},
    Case{"0x", std::nullopt, std::nullopt},
    Case{"-", std::nullopt, std::nullopt},       // a sign alone
    Case{"+", std::nullopt, std::nullopt},
    Case{"-$", std::nullopt, std::nullopt},
    Case{"$-1", std::nullopt, std::nullopt},     // a sign after the prefix
    Case{"0x-5", std::nullopt, std::nullopt},
    Case{"$0x1", std::nullopt, std::nullopt},    // two prefixes
    Case{"0$10", std::nullopt, std::nullopt},    // a prefix after a digit
    Case{"00x10", std::nullopt, std::nullopt},
    Case{"$G", std::nullopt, std::nullopt},      // not a hexadecimal digit
    Case{"\xB9" "5", std::nullopt, std::nullopt},  // a Cyrillic byte
    Case{"\xC0", std::nullopt, std::nullopt},
    Case{"", std::nullopt, std::nullopt},
};
// clang-format on

template <typename Int>
std::optional<Int> Convert(std::string_view token) {
    Int value = 0;
    if (!ConvertToken(token, value)) return std::nullopt;
    return value;
}

TEST(TokenConversion, GivesTheValueOrRefusesAtBothWidths) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.token));
        EXPECT_EQ(Convert<std::int32_t>(c.token), c.as32);
        EXPECT_EQ(Convert<std::int64_t>(c.token), c.as64);
    }
}

// The entry hands the conversion a view of its token, with more bytes of the
// line after it in memory. Each row gives the same inside a longer buffer:
// nothing past the token's end may be read. The bytes after it are such that
// reading them would change the outcome: a prefix letter or digits to go on
// with, or a blank and a line end. A copy in a block of exactly its own size
// lets AddressSanitizer see any such read, whatever the bytes after it.
TEST(TokenConversion, ReadsNothingPastTheEndOfTheToken) {
    for (const std::string_view rest : {"x10\r\n", "7\r\n", "F", "$", " \r\n"}) {
        for (const Case& c : kCases) {
            const std::string line = std::string(c.token) + std::string(rest);
            const std::string_view token(line.data(), c.token.size());
            SCOPED_TRACE(line);
            EXPECT_EQ(Convert<std::int32_t>(token), c.as32);
            EXPECT_EQ(Convert<std::int64_t>(token), c.as64);
        }
    }
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.token));
        const auto exact = std::make_unique<char[]>(c.token.size());
        std::copy(c.token.begin(), c.token.end(), exact.get());
        const std::string_view token(exact.get(), c.token.size());
        EXPECT_EQ(Convert<std::int32_t>(token), c.as32);
        EXPECT_EQ(Convert<std::int64_t>(token), c.as64);
    }
}

// A valid token followed by anything that is not a digit of its form is no
// longer a number: the whole token must be read, not a prefix of it.
TEST(TokenConversion, RefusesEveryTokenWithAGarbageSuffix) {
    for (const std::string_view suffix : {"z", "!", "\xFF", "-", "+", "$", ".0"}) {
        for (const Case& c : kCases) {
            const std::string token = std::string(c.token) + std::string(suffix);
            SCOPED_TRACE(token);
            EXPECT_EQ(Convert<std::int32_t>(token), std::nullopt);
            EXPECT_EQ(Convert<std::int64_t>(token), std::nullopt);
        }
    }
}

}  // namespace
