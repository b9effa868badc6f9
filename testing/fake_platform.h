#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

// A platform whose streams are scripted by the test: which standard streams
// exist, what kind of device each is, what each read gives and how each write
// is answered. Everything the program does to it is recorded. Its code pages
// are those of a Russian system: ANSI 1251, OEM 866.
namespace fake {

// One device read: these bytes, or a refusal with this error number.
struct Read {
    std::string bytes;
    platform::ErrorCode error = 0;
};

// How one write is answered: at most `accept` bytes taken, or refused.
struct WriteAnswer {
    std::size_t accept = SIZE_MAX;
    platform::ErrorCode error = 0;
};

// The answers by name.
constexpr WriteAnswer Takes(std::size_t count) { return {count, 0}; }
constexpr WriteAnswer Refuses(platform::ErrorCode error) { return {0, error}; }
inline constexpr WriteAnswer kTakenWhole{};
inline constexpr WriteAnswer kAccessDenied = Refuses(5);
inline constexpr WriteAnswer kDiskFull = Refuses(112);
inline constexpr WriteAnswer kNoReader = Refuses(232);  // a pipe that nobody reads any more

struct Stream {
    bool present = true;
    platform::DeviceKind kind = platform::DeviceKind::Pipe;
    bool shows_utf8 = false;          // the answer to ShowsUtf8
    std::size_t utf8_questions = 0;   // how often ShowsUtf8 was asked
    std::deque<Read> reads;           // once empty, every read is end of input
    std::deque<WriteAnswer> answers;  // once empty, every write is taken whole
    std::vector<std::string> writes;  // the bytes of each accepted write
    std::size_t read_calls = 0;
    std::vector<std::size_t> read_sizes;  // the size that each read asked for
    bool closed = false;

    /// Everything written to the stream, in order.
    [[nodiscard]] std::string Written() const;
};

struct Process {
    Stream input;
    Stream output;
    Stream error;
    unsigned prepared = 0;  // PrepareProcess calls
    std::vector<unsigned> code_pages;
    bool filter_allows_report = true;
    std::uintptr_t module_base = 0;
    std::string module_name = "divide";
    std::vector<const void*> filter_asked;     // the origin of each error shown to the filter
    std::vector<std::string> oem_conversions;  // each text given to ConvertAnsiToOem, unconverted
    std::vector<unsigned> exits;               // the status of each ExitProcess call
    // What the program did that others see, in the order it did it, so that
    // a test can tell what came first: "code pages 1251" (switched),
    // "code pages restored", "output write" or "error write" (accepted, whole
    // or in part), "output refused" or "error refused", "exit 1".
    std::vector<std::string> events;
};

/// The state that the fake platform functions act on. fake::ResetProcess
/// resets it, together with the program's own state of the process.
Process& State();

/// What is wrong with where a run that has ended gave the console its code
/// pages back, or "" when nothing is: once, after every use of standard
/// output and before any of standard error, and then the exit.
std::string MisplacedRestore(const Process& process);

/// Runs `body` as the process would run it: when it calls ExitProcess, the
/// fake records the status and comes straight back here, as a real process
/// would end, without unwinding anything; gives that status, or nothing when
/// `body` returned. What stands on the stack between here and ExitProcess is
/// left as it is, so it must need no clean-up: the program's own code holds
/// nothing that does (its errors are trivially destructible).
std::optional<unsigned> RunUntilExit(const std::function<void()>& body);

}  // namespace fake
