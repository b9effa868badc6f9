/*
 * Turns an input/output error code into a message returned by value: a fixed text for the codes in
 * the switch, otherwise a prefix followed by the code in decimal.
 */
#include "failure/io_messages.h"

#include <charconv>
#include <cstring>

#include "console/io_error_codes.h"

namespace {

const char* KnownMessage(std::int32_t code) noexcept {
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case io_error_codes::kInvalidNumber: return "Invalid numeric input";
    // Null sends the caller on to the numbered form, such as "I/O error 112".
    default: return nullptr;
    }
}

}  // namespace

IoMessage IoErrorMessage(std::int32_t code) noexcept {
    IoMessage message{};
    if (const char* known = KnownMessage(code)) {
        // The longest known text has 23 characters, so it fits with its terminator.
        std::strcpy(message.text, known);
        return message;
    }
    static constexpr char kPrefix[] = "I/O error ";
    std::memcpy(message.text, kPrefix, sizeof kPrefix - 1);
    char* const digits = message.text + sizeof kPrefix - 1;
    // "I/O error -2147483648" and its terminator fit with room to spare.
    *std::to_chars(digits, message.text + sizeof message.text - 1, code).ptr = '\0';
    return message;
}
