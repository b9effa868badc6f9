#include "console/std_output.h"

#include <cstring>

#include "console/io_error_codes.h"
#include "console/pending_io_error.h"
#include "console/windows1251_utf8.h"
#include "platform/write_all.h"

StdOutput& StandardOutput() {
    static constinit StdOutput output;
    return output;
}

void StdOutput::Write(std::string_view text, Ending ending) {
    if (!SetUp()) return;
    if (!Append(text)) return;
    if (ending == Ending::kLineEnd && !Append(kLineEnd)) return;
    if (immediate_ && held_count_ != 0) Deliver();
}

void StdOutput::DeliverHeldOutput() {
    if (set_up_ && held_count_ != 0) Deliver();
}

bool StdOutput::SetUp() {
    if (set_up_) return true;
    platform::Handle handle{};
    if (!platform::GetStandardHandle(platform::StdStream::Output, handle)) {
        PendingIoError = io_error_codes::kNoOutput;
        return false;
    }
    const platform::DeviceKind kind = platform::QueryDeviceKind(handle);
    if (kind == platform::DeviceKind::Unknown) {
        platform::CloseHandle(handle);
        PendingIoError = io_error_codes::kNoOutput;
        return false;
    }
    handle_ = handle;
    immediate_ = kind == platform::DeviceKind::Character;
    utf8_ = kUtf8Terminals && immediate_ && platform::ShowsUtf8(handle);
    set_up_ = true;
    return true;
}

// Appends, delivering each time 128 bytes have gathered. False when a
// delivery was refused; the rest of the bytes are then dropped.
bool StdOutput::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t room = kHeldCapacity - held_count_;
        const std::size_t part = bytes.size() < room ? bytes.size() : room;
        std::memcpy(held_ + held_count_, bytes.data(), part);
        held_count_ += part;
        bytes.remove_prefix(part);
        if (held_count_ == kHeldCapacity && !Deliver()) return false;
    }
    return true;
}

// Delivers everything held, continuing after writes that take only a part of
// it; to a terminal that shows UTF-8, in UTF-8. A refused write discards what
// is left.
bool StdOutput::Deliver() {
    const char* bytes = held_;
    std::size_t count = held_count_;
    if constexpr (kUtf8Terminals) {
        if (utf8_) {
            // The UTF-8 form lives in static storage, not in the frame, as the
            // failure report's parts do: the frame of every delivery, to a
            // file or a pipe as well, would otherwise hold it, and a delivery
            // may come with little stack left. Deliver never runs twice at
            // once: nothing that it calls delivers.
            static char shown[kHeldCapacity * kUtf8BytesPerWindows1251Byte];
            count = Windows1251ToUtf8({held_, held_count_}, shown);
            bytes = shown;
        }
    }
    const platform::ErrorCode error = platform::WriteAll(handle_, bytes, count);
    held_count_ = 0;
    if (error != 0) {
        PendingIoError = static_cast<std::int32_t>(error);
        return false;
    }
    return true;
}
