// The token conversion beside std::from_chars and strtoll, on the same tokens,
// at both widths. Each iteration converts every token of the width's set once.
// The tokens are plain decimal, which all three accept.

#include <benchmark/benchmark.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "console/token_conversion.h"

namespace {

// Short entries as people type them, and the longest ones of the width.
const std::vector<std::string>& Tokens32() {
    static const std::vector<std::string> tokens{
        "0", "7", "100", "-42", "65535", "123456789", "2147483647", "-2147483648"};
    return tokens;
}

const std::vector<std::string>& Tokens64() {
    static const std::vector<std::string> tokens{
        "0",          "7",           "100",
        "-42",        "4294967296",  "-1000000000000",
        "9223372036854775807", "-9223372036854775808"};
    return tokens;
}

template <typename Int>
const std::vector<std::string>& TokensOf() {
    if constexpr (sizeof(Int) == 4) {
        return Tokens32();
    } else {
        return Tokens64();
    }
}

template <typename Int>
bool WithConvertToken(const std::string& token, Int& value) {
    return ConvertToken(token, value);
}

template <typename Int>
bool WithFromChars(const std::string& token, Int& value) {
    const char* const end = token.data() + token.size();
    const auto [ptr, error] = std::from_chars(token.data(), end, value);
    return error == std::errc() && ptr == end;
}

template <typename Int>
bool WithStrtoll(const std::string& token, Int& value) {
    char* end = nullptr;
    errno = 0;
    const long long wide = std::strtoll(token.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || end == token.c_str()) return false;
    if (wide < std::numeric_limits<Int>::min() || wide > std::numeric_limits<Int>::max()) {
        return false;
    }
    value = static_cast<Int>(wide);
    return true;
}

template <typename Int, bool (*Convert)(const std::string&, Int&)>
void Run(benchmark::State& state) {
    const std::vector<std::string>& tokens = TokensOf<Int>();
    for (auto _ : state) {
        for (const std::string& token : tokens) {
            Int value = 0;
            benchmark::DoNotOptimize(Convert(token, value));
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tokens.size()));
}

}  // namespace

BENCHMARK(Run<std::int32_t, WithConvertToken<std::int32_t>>)->Name("int32/ConvertToken");
BENCHMARK(Run<std::int32_t, WithFromChars<std::int32_t>>)->Name("int32/from_chars");
BENCHMARK(Run<std::int32_t, WithStrtoll<std::int32_t>>)->Name("int32/strtoll");
BENCHMARK(Run<std::int64_t, WithConvertToken<std::int64_t>>)->Name("int64/ConvertToken");
BENCHMARK(Run<std::int64_t, WithFromChars<std::int64_t>>)->Name("int64/from_chars");
BENCHMARK(Run<std::int64_t, WithStrtoll<std::int64_t>>)->Name("int64/strtoll");

BENCHMARK_MAIN();
