#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "dialogue/texts.h"

// The text of the result line, without its line end: the result prefix and
// the quotient in full, in decimal.
class ResultLine {
public:
    explicit ResultLine(std::int64_t quotient) noexcept;
    [[nodiscard]] std::string_view Text() const noexcept { return {bytes_, length_}; }

private:
    // A sign and the digits of the largest magnitude, one more than digits10.
    static constexpr std::size_t kLongestQuotient =
        1 + std::numeric_limits<std::int64_t>::digits10 + 1;
    char bytes_[texts::ResultPrefix.size() + kLongestQuotient];
    std::size_t length_;
};
