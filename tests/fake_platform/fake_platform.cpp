/*
 * Implements the platform functions over one static Process, which a test scripts beforehand and
 * inspects afterwards. A handle is just a stream's number: reads and writes find their Stream by
 * it, use up the next scripted entry and record what happened. ExitProcess does not end the
 * process but jumps back into the RunUntilExit in progress. MisplacedRestore then judges a
 * finished run by the order of its recorded events.
 */
#include "fake_platform.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace fake {

std::string Stream::Written() const {
    std::string all;
    for (const std::string& write : writes) all += write;
    return all;
}

Process& State() {
    static Process process;
    return process;
}

namespace {

// Where ExitProcess goes back to; null outside RunUntilExit.
std::jmp_buf* g_exit_point = nullptr;

// GetStandardHandle makes these values from StdStream; whatever is neither 0 nor 1 falls to
// standard error.
Stream& StreamOf(platform::Handle handle) {
    switch (handle.value) {
    case 0: return State().input;
    case 1: return State().output;
    default: return State().error;
    }
}

// These names begin the write events, and MisplacedRestore looks for "output " and "error ", so
// the two must change together.
const char* NameOf(platform::Handle handle) {
    switch (handle.value) {
    case 0: return "input";
    case 1: return "output";
    default: return "error";
    }
}

void Record(std::string event) { State().events.push_back(std::move(event)); }

// A Cyrillic letter from code page 1251 to 866, as a Russian system converts
// it; every other byte stays as it is.
char OemByte(char ansi) {
    // Plain char may be signed, and a Cyrillic letter would then be negative and fail the
    // comparisons below.
    const auto byte = static_cast<unsigned char>(ansi);
    // 0xC0 becomes 0x80 and 0xEF becomes 0xAF.
    if (byte >= 0xC0 && byte <= 0xEF) return static_cast<char>(byte - 0x40);  // А to п
    // The last 16 letters lie apart from the others in 866: 0xF0 becomes 0xE0 and 0xFF becomes
    // 0xEF.
    if (byte >= 0xF0) return static_cast<char>(byte - 0x10);                   // р to я
    if (byte == 0xA8) return '\xF0';                                           // Ё
    if (byte == 0xB8) return '\xF1';                                           // ё
    return ansi;
}

}  // namespace

std::string MisplacedRestore(const Process& process) {
    std::size_t restores = 0;
    // A refused write counts as a use too, since "output refused" also begins with "output ". The
    // switch itself, such as "code pages 1251", matches none of the tests.
    for (const std::string& event : process.events) {
        if (event == "code pages restored") {
            ++restores;
        } else if (restores != 0 && event.starts_with("output ")) {
            return "standard output used after the code pages were restored";
        } else if (restores == 0 && event.starts_with("error ")) {
            return "the report written before the code pages were restored";
        }
    }
    // The loop lets two cases through: no restore in a run that wrote nothing to standard error,
    // and a repeated restore.
    if (restores != 1) return "the code pages restored " + std::to_string(restores) + " times";
    // One restore has been counted by now, so events is not empty and back() is valid;
    // exits.back() is reached only when there is exactly one exit.
    if (process.exits.size() != 1 ||
        process.events.back() != "exit " + std::to_string(process.exits.back())) {
        return "the exit is not the last event";
    }
    return "";
}

std::optional<unsigned> RunUntilExit(const std::function<void()>& body) {
    std::jmp_buf exit_point;
    // Put back on both ways out, so that one RunUntilExit can run inside another.
    std::jmp_buf* const outer = g_exit_point;
    g_exit_point = &exit_point;
    // Gives 0 when first passed and 1 when ExitProcess jumps back. `outer` must not change after
    // this call, or its value would be indeterminate after the jump.
    if (setjmp(exit_point) != 0) {
        g_exit_point = outer;
        // ExitProcess adds the status before it jumps, so the last entry belongs to this run.
        return State().exits.back();
    }
    body();
    g_exit_point = outer;
    return std::nullopt;
}

}  // namespace fake

namespace platform {

void PrepareProcess() { ++fake::State().prepared; }

void SetConsoleCodePages(unsigned code_page) {
    fake::State().code_pages.push_back(code_page);
    fake::Record("code pages " + std::to_string(code_page));
}

void RestoreConsoleCodePages() { fake::Record("code pages restored"); }

bool GetStandardHandle(StdStream stream, Handle& handle) {
    const auto index = static_cast<std::intptr_t>(stream);
    fake::Stream& target = fake::StreamOf(Handle{index});
    // A stream marked by CloseHandle is treated like one that was never there; `handle` is left as
    // it was.
    if (!target.present || target.closed) return false;
    handle = Handle{index};
    return true;
}

DeviceKind QueryDeviceKind(Handle handle) { return fake::StreamOf(handle).kind; }

bool ShowsUtf8(Handle handle) {
    fake::Stream& stream = fake::StreamOf(handle);
    ++stream.utf8_questions;
    return stream.shows_utf8;
}

void CloseHandle(Handle handle) { fake::StreamOf(handle).closed = true; }

Transfer WriteSome(Handle handle, const void* bytes, std::size_t size) {
    fake::Stream& stream = fake::StreamOf(handle);
    fake::WriteAnswer answer;
    if (!stream.answers.empty()) {
        answer = stream.answers.front();
        stream.answers.pop_front();
    }
    // A refusal uses up its answer but adds nothing to `writes`.
    if (answer.error != 0) {
        fake::Record(std::string(fake::NameOf(handle)) + " refused");
        return {0, answer.error};
    }
    // With Takes(3) and 10 bytes, 3 are recorded and WriteAll comes back with the other 7, which
    // meet the next answer.
    const std::size_t taken = std::min(size, answer.accept);
    stream.writes.emplace_back(static_cast<const char*>(bytes), taken);
    fake::Record(std::string(fake::NameOf(handle)) + " write");
    return {taken, 0};
}

Transfer ReadSome(Handle handle, void* buffer, std::size_t size) {
    fake::Stream& stream = fake::StreamOf(handle);
    ++stream.read_calls;
    stream.read_sizes.push_back(size);
    if (stream.reads.empty()) return {0, 0};
    fake::Read& next = stream.reads.front();
    if (next.error != 0) {
        // Copied first, because pop_front destroys the entry that `next` refers to.
        const ErrorCode error = next.error;
        stream.reads.pop_front();
        return {0, error};
    }
    // A scripted read longer than the request is handed out over several.
    const std::size_t count = std::min(size, next.bytes.size());
    std::memcpy(buffer, next.bytes.data(), count);
    // An entry of 10 bytes read 4 at a time gives 4, 4 and 2, and is dropped once empty. An entry
    // without bytes gives a single end of input, with later entries still to come.
    next.bytes.erase(0, count);
    if (next.bytes.empty()) stream.reads.pop_front();
    return {count, 0};
}

void FindModule(const void*, ModuleInfo& module) {
    // The copy below brings no terminator of its own; what follows the name comes from this reset.
    module = ModuleInfo{};
    module.base = fake::State().module_base;
    const std::string& name = fake::State().module_name;
    std::memcpy(module.file_name, name.data(),
                std::min(name.size(), ModuleInfo::kMaxFileName));
}

void ConvertAnsiToOem(char* text) {
    // Taken before the loop, which converts the text in place.
    fake::State().oem_conversions.emplace_back(text);
    for (; *text != '\0'; ++text) *text = fake::OemByte(*text);
}

bool AskUnhandledExceptionFilter(const void* origin) {
    fake::State().filter_asked.push_back(origin);
    return fake::State().filter_allows_report;
}

void ExitProcess(unsigned status) {
    // Both records must precede the jump, as nothing after it runs: RunUntilExit takes the status
    // from `exits`, and MisplacedRestore compares it with the event.
    fake::State().exits.push_back(status);
    fake::Record("exit " + std::to_string(status));
    // Ending the process anywhere but inside RunUntilExit is a test's mistake.
    if (fake::g_exit_point == nullptr) std::abort();
    std::longjmp(*fake::g_exit_point, 1);
}

}  // namespace platform
