/*
 * Places the result prefix and the quotient's digits one after the other in the object's buffer,
 * without a terminating zero; length_ alone marks the end.
 */
#include "dialogue/result_line.h"

#include <charconv>
#include <cstring>
#include <iterator>

#include "dialogue/texts.h"

ResultLine::ResultLine(std::int64_t quotient) noexcept {
    std::memcpy(bytes_, texts::ResultPrefix.data(), texts::ResultPrefix.size());
    char* const end = std::end(bytes_);
    length_ = static_cast<std::size_t>(
        std::to_chars(bytes_ + texts::ResultPrefix.size(), end, quotient).ptr - bytes_);
}
