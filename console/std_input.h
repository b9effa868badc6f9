#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

// The process's one source of input bytes: standard input, read 128 bytes at a
// time, opened at the first request. A failure is never raised here: it leaves
// its code in PendingIoError and the request answers end of input.
class StdInput {
public:
    static constexpr int kEndOfInput = -1;
    static constexpr std::size_t kBufferSize = 128;

    /// The next byte (0 to 255), or kEndOfInput. The byte 26 ends input for
    /// the rest of the run and is never handed out.
    int NextByte();

    /// Steps back over the byte handed out last, so that NextByte gives it
    /// again. Only directly after a NextByte that gave a byte.
    void PutBack() { --position_; }

private:
    bool Open();
    bool Refill();

    bool open_ = false;
    bool ended_ = false;
    platform::Handle handle_{};
    std::uint32_t count_ = 0;
    std::uint32_t position_ = 0;
    unsigned char buffer_[kBufferSize] = {};
};

/// The process's standard input (console/std_output.h tells the shape of both
/// standard streams).
StdInput& StandardInput();
