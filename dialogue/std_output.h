#pragma once

#include <cstddef>
#include <string_view>

#include "platform/platform.h"

// Standard output as the dialogue writes it: set up at its first use, holding
// up to 128 bytes before it delivers them. On a console every text goes out at
// once; to a file or a pipe the whole dialogue goes out in one write at the
// end. A failure is never raised here: it leaves its code in PendingIoError.
class StdOutput {
public:
    static constexpr std::size_t kHeldCapacity = 128;

    void WriteText(std::string_view text) { Write(text, false); }
    void WriteLine(std::string_view text) { Write(text, true); }
    void DeliverHeldOutput();

private:
    void Write(std::string_view text, bool line_end);
    bool SetUp();
    bool Append(std::string_view bytes);
    bool Deliver();

    bool set_up_ = false;
    bool immediate_ = false;
    platform::Handle handle_{};
    std::size_t held_count_ = 0;
    char held_[kHeldCapacity] = {};
};

// The process's standard output.
StdOutput& StandardOutput();

inline void WriteText(std::string_view text) { StandardOutput().WriteText(text); }
inline void WriteLine(std::string_view text) { StandardOutput().WriteLine(text); }
inline void DeliverHeldOutput() { StandardOutput().DeliverHeldOutput(); }
