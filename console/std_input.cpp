#include "console/std_input.h"

#include "console/io_error_codes.h"
#include "console/pending_io_error.h"
#include "platform/error_numbers.h"

namespace {

// Ctrl+Z ends input wherever it stands.
constexpr unsigned char kEndOfInputByte = 26;

}  // namespace

StdInput& StandardInput() {
    static constinit StdInput input;
    return input;
}

int StdInput::NextByte() {
    if (!Open()) return kEndOfInput;
    while (!ended_) {
        if (position_ < count_) {
            const unsigned char byte = buffer_[position_];
            if (byte == kEndOfInputByte) {
                ended_ = true;
                break;
            }
            ++position_;
            return byte;
        }
        if (!Refill()) break;
    }
    return kEndOfInput;
}

bool StdInput::Open() {
    if (open_) return true;
    if (!platform::GetStandardHandle(platform::StdStream::Input, handle_)) {
        PendingIoError = io_error_codes::kNoInput;
        return false;
    }
    open_ = true;
    return true;
}

// False when the read gave nothing: end of input (now marked) or a refused
// read, whose code is left pending; a later request reads again.
bool StdInput::Refill() {
    position_ = 0;
    count_ = 0;
    const platform::Transfer read = platform::ReadSome(handle_, buffer_, kBufferSize);
    const auto error = static_cast<std::int32_t>(read.error);
    if (error != 0 && error != error_numbers::kBrokenPipe) {
        PendingIoError = error;
        return false;
    }
    if (read.error != 0 || read.count == 0) {
        ended_ = true;
        return false;
    }
    count_ = static_cast<std::uint32_t>(read.count);
    return true;
}
