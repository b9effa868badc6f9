// fuzz_entry: the conversion of an entry token, at both widths, against the
// plain reading of the entry rules. The fuzzer's bytes are the token.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/token_conversion.h"
#include "plain_entry.h"

namespace {

std::string Describe(std::optional<plain::Int128> value) {
    if (!value) return "refuses it";
    char digits[48];
    // The text lies in `digits`, so the string copies it before that buffer goes.
    return "gives " + std::string(plain::DecimalText(*value, digits));
}

// `bits` must be the width of `Int`: the plain reading takes its range from it alone.
template <typename Int>
void CrossCheck(std::string_view token, int bits) {
    Int value = 0;
    std::optional<plain::Int128> converted;
    // A refusal leaves `converted` empty, so two refusals agree, but a refusal and a 0 do not.
    if (ConvertToken(token, value)) converted = value;
    const std::optional<plain::Int128> expected = plain::Convert(token, bits);
    if (converted == expected) return;

    std::fprintf(stderr, "token of %zu bytes:", token.size());
    // Without the cast a negative `char` would print sign-extended: FFFFFFE9 for the byte E9.
    for (const char c : token) std::fprintf(stderr, " %02X", static_cast<unsigned char>(c));
    std::fprintf(stderr, "\n%d-bit conversion: the program %s, the plain reading %s\n", bits,
                 Describe(converted).c_str(), Describe(expected).c_str());
    // The abort is what tells the fuzzer that this token failed.
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view token(reinterpret_cast<const char*>(data), size);
    CrossCheck<std::int32_t>(token, 32);
    CrossCheck<std::int64_t>(token, 64);
    return 0;
}
