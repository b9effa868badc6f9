#pragma once

#include <cstddef>
#include <string_view>

#include "platform/platform.h"

// Whether this build writes UTF-8 to a terminal that shows it. A Windows build
// does not: its console shows the Windows-1251 bytes itself, in the code page
// that the program sets, and the build leaves the conversion out
// (CMakeLists.txt defines DIVIDE_UTF8_TERMINALS).
inline constexpr bool kUtf8Terminals = DIVIDE_UTF8_TERMINALS;

// Standard output: set up at its first use, holding up to 128 bytes and
// delivering them whenever that many have gathered. On a console everything
// held goes out at once after each text; to a file or a pipe it waits for
// DeliverHeldOutput (so the dialogue, shorter than that, goes out whole at its
// end). A terminal that shows UTF-8 gets what is delivered in UTF-8, in the
// same writes (where kUtf8Terminals); everything else gets the Windows-1251
// bytes as they are. A failure is never reported here: it leaves its code in
// PendingIoError.
class StdOutput {
public:
    static constexpr std::size_t kHeldCapacity = 128;
    static constexpr std::string_view kLineEnd = "\r\n";

    void WriteText(std::string_view text) { Write(text, Ending::kNone); }
    void WriteLine(std::string_view text) { Write(text, Ending::kLineEnd); }
    void DeliverHeldOutput();

private:
    // What follows a text that is written.
    enum class Ending : bool { kNone, kLineEnd };

    void Write(std::string_view text, Ending ending);
    bool SetUp();
    bool Append(std::string_view bytes);
    bool Deliver();

    bool set_up_ = false;
    bool immediate_ = false;
    bool utf8_ = false;
    platform::Handle handle_{};
    std::size_t held_count_ = 0;
    char held_[kHeldCapacity] = {};
};

/// The process's standard output. Both standard streams have this one shape: a
/// class, whose instance for the process one function gives (StandardInput(),
/// StandardOutput()), taken by reference where it is used. The dialogue takes
/// both at its start; the failure report, which may begin anywhere, asks for
/// this one itself; a unit test makes streams of its own.
StdOutput& StandardOutput();
