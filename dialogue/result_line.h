#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The text of the result line, without its line end: the result prefix and
// the quotient in full, in decimal.
class ResultLine {
public:
    explicit ResultLine(std::int64_t quotient) noexcept;
    std::string_view Text() const noexcept { return {bytes_, length_}; }

private:
    // The prefix, a sign and the 19 digits of the largest magnitude.
    char bytes_[35 + 20];
    std::size_t length_;
};
