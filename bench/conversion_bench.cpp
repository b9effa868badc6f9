// The token conversion beside std::from_chars and strtoll, on the same tokens,
// at both widths. Each iteration converts every token of the width's set once.
// The tokens are plain decimal, which all three accept.
//
//   divide_conversion_bench [Google Benchmark's options]   times them
//   divide_conversion_bench --count NAME ROUNDS            converts the tokens
//       ROUNDS times with one of them, NAME as the benchmark's (int64/from_chars)
//       or int32/nothing and int64/nothing for the pass alone, in CountedRounds,
//       where callgrind counts the instructions, and prints how many it converted.

#include <benchmark/benchmark.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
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

// Converts nothing: what is counted with it is the pass over the tokens alone.
template <typename Int>
bool WithNothing(const std::string&, Int& value) {
    value = 0;
    return true;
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

// One pass over the width's tokens: the work of one iteration, timed or counted.
template <typename Int, bool (*Convert)(const std::string&, Int&)>
void ConvertEachToken(const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens) {
        Int value = 0;
        benchmark::DoNotOptimize(Convert(token, value));
        benchmark::DoNotOptimize(value);
    }
}

template <typename Int, bool (*Convert)(const std::string&, Int&)>
void Run(benchmark::State& state) {
    const std::vector<std::string>& tokens = TokensOf<Int>();
    for (auto _ : state) ConvertEachToken<Int, Convert>(tokens);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tokens.size()));
}

// Never inlined: callgrind collects from its entry to its return (measure.py
// names it with --toggle-collect).
template <typename Int, bool (*Convert)(const std::string&, Int&)>
[[gnu::noinline]] void CountedRounds(int rounds) {
    const std::vector<std::string>& tokens = TokensOf<Int>();
    for (int round = 0; round < rounds; ++round) ConvertEachToken<Int, Convert>(tokens);
}

struct Conversion {
    const char* name;
    void (*run)(benchmark::State&);
    void (*count)(int rounds);
    std::size_t tokens;  // in each round
};

template <typename Int, bool (*Convert)(const std::string&, Int&)>
Conversion Of(const char* name) {
    return {name, Run<Int, Convert>, CountedRounds<Int, Convert>, TokensOf<Int>().size()};
}

// A pass over the tokens that converts nothing, for its count alone.
template <typename Int>
Conversion Pass(const char* name) {
    return {name, nullptr, CountedRounds<Int, WithNothing<Int>>, TokensOf<Int>().size()};
}

const Conversion kConversions[] = {
    Of<std::int32_t, WithConvertToken<std::int32_t>>("int32/ConvertToken"),
    Of<std::int32_t, WithFromChars<std::int32_t>>("int32/from_chars"),
    Of<std::int32_t, WithStrtoll<std::int32_t>>("int32/strtoll"),
    Of<std::int64_t, WithConvertToken<std::int64_t>>("int64/ConvertToken"),
    Of<std::int64_t, WithFromChars<std::int64_t>>("int64/from_chars"),
    Of<std::int64_t, WithStrtoll<std::int64_t>>("int64/strtoll"),
    Pass<std::int32_t>("int32/nothing"),
    Pass<std::int64_t>("int64/nothing"),
};

// Runs the named conversion's rounds and prints how many tokens they converted.
int Count(std::string_view name, int rounds) {
    for (const Conversion& conversion : kConversions) {
        if (name == conversion.name) {
            conversion.count(rounds);
            std::printf("%zu\n", static_cast<std::size_t>(rounds) * conversion.tokens);
            return 0;
        }
    }
    std::fprintf(stderr, "no conversion %.*s\n", static_cast<int>(name.size()), name.data());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--count") {
        return Count(argv[2], std::atoi(argv[3]));
    }
    for (const Conversion& conversion : kConversions) {
        if (conversion.run != nullptr) benchmark::RegisterBenchmark(conversion.name, conversion.run);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
