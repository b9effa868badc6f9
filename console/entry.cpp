#include "console/entry.h"

#include <cstddef>
#include <string_view>

#include "console/io_error_codes.h"
#include "console/pending_io_error.h"
#include "console/std_input.h"
#include "console/token_conversion.h"

namespace {

constexpr std::size_t kMaxTokenLength = 32;
constexpr int kLineFeed = 10;

bool IsTokenByte(int byte) { return byte > 32; }

// Skips to the first byte of an entry; false at end of input.
bool SkipToEntry(StdInput& input) {
    for (;;) {
        const int byte = input.NextByte();
        if (byte == StdInput::kEndOfInput) return false;
        if (IsTokenByte(byte)) {
            input.PutBack();
            return true;
        }
    }
}

struct Token {
    char bytes[kMaxTokenLength];
    std::size_t length = 0;
    bool too_long = false;
};

// Collects the entry's bytes. The byte that ends it stays in the line.
Token CollectToken(StdInput& input) {
    Token token;
    for (;;) {
        const int byte = input.NextByte();
        if (byte == StdInput::kEndOfInput) break;
        if (!IsTokenByte(byte)) {
            input.PutBack();
            break;
        }
        if (token.length == kMaxTokenLength) {
            // A rule of length, not of value: an entry of more than 32 bytes
            // is refused whatever they are, even 32 zeros and a 5, which as
            // a number is 5. Converting only the first 32 would take a part
            // of the entry for the whole.
            token.too_long = true;
            input.PutBack();
            break;
        }
        token.bytes[token.length++] = static_cast<char>(byte);
    }
    return token;
}

template <typename Int>
Int ReadEntry(StdInput& input) {
    Int value = 0;
    if (!SkipToEntry(input)) return value;
    const Token token = CollectToken(input);
    if (token.too_long || !ConvertToken(std::string_view(token.bytes, token.length), value)) {
        PendingIoError = io_error_codes::kInvalidNumber;
        return 0;
    }
    return value;
}

}  // namespace

std::int64_t ReadInt64Entry(StdInput& input) { return ReadEntry<std::int64_t>(input); }

std::int32_t ReadInt32Entry(StdInput& input) { return ReadEntry<std::int32_t>(input); }

void FinishLine(StdInput& input) {
    for (;;) {
        const int byte = input.NextByte();
        if (byte == StdInput::kEndOfInput || byte == kLineFeed) return;
    }
}
