// fuzz_dialogue: the whole program, run in process over the fake platform as
// main runs it, with standard input, output and error behaving as the
// fuzzer's bytes say. Every run is checked twice: against the invariants that
// hold whatever happens, and against a plain model of the dialogue that
// predicts its whole outcome.
//
// The fuzzer's bytes are a scenario: the input text, then, after the last
// mark FF FF when there is one, control bytes (each missing one reads as 0):
//   streams      bits 0-1: standard output is a pipe, a disk file, a console
//                or of unknown kind; bit 2: there is no standard output;
//                bit 3: no standard input; bit 4: no standard error
//   error write  standard error takes at most this many bytes a write (0: all)
//   n, n steps   the first device reads of standard input, in order. A step
//                v < 200 reads the next v + 1 bytes of the text; 200 reads
//                nothing (end of input); 201 to 206 are refused with 109, 5,
//                6, 232, 2, 1117; 207 and above with the 32-bit little-endian
//                number that follows (0: reads nothing). After the steps the
//                rest of the text is read, then input ends.
//   m, m steps   the answers to standard output's first writes. A step
//                v < 200 takes at most v + 1 bytes; 200 takes all; 201 to 206
//                refuse with 112, 5, 6, 232, 2, 109; 207 and above with the
//                number that follows (0: takes all).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/texts.h"
#include "plain_entry.h"
#include "program.h"
#include "testing/reset_process.h"

namespace {

using namespace std::string_view_literals;
using platform::DeviceKind;
using platform::ErrorCode;

constexpr std::string_view kLineEnd = "\r\n"sv;
// The prompts, then the result line of the widest quotient (A the greatest
// 64-bit number, B -1).
constexpr std::size_t kLongestOutput = texts::PromptA.size() + texts::PromptB.size() +
                                       texts::ResultPrefix.size() +
                                       "-9223372036854775807"sv.size() + kLineEnd.size();

// ---------------------------------------------------------------------------
// The scenario

struct Scenario {
    std::string_view text;
    std::string_view controls;
    DeviceKind output_kind = DeviceKind::Pipe;
    bool output_present = true;
    bool input_present = true;
    bool error_present = true;
    std::size_t error_accept = SIZE_MAX;
    std::deque<fake::Read> reads;
    std::deque<fake::WriteAnswer> answers;
};

class ControlBytes {
public:
    explicit ControlBytes(std::string_view bytes) : bytes_(bytes) {}
    [[nodiscard]] bool Empty() const { return bytes_.empty(); }
    std::uint8_t Next() {
        if (bytes_.empty()) return 0;
        const auto byte = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return byte;
    }
    std::uint32_t Next32() {
        std::uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= std::uint32_t{Next()} << shift;
        return value;
    }

private:
    std::string_view bytes_;
};

constexpr ErrorCode kReadRefusals[] = {109, 5, 6, 232, 2, 1117};
constexpr ErrorCode kWriteRefusals[] = {112, 5, 6, 232, 2, 109};

Scenario ParseScenario(std::string_view data) {
    Scenario scenario;
    const std::size_t mark = data.rfind("\xFF\xFF"sv);
    scenario.text = data.substr(0, mark);
    if (mark != std::string_view::npos) scenario.controls = data.substr(mark + 2);
    ControlBytes controls(scenario.controls);

    const std::uint8_t streams = controls.Next();
    constexpr DeviceKind kKinds[] = {DeviceKind::Pipe, DeviceKind::Disk, DeviceKind::Character,
                                     DeviceKind::Unknown};
    scenario.output_kind = kKinds[streams & 3];
    scenario.output_present = (streams & 4) == 0;
    scenario.input_present = (streams & 8) == 0;
    scenario.error_present = (streams & 16) == 0;
    if (const std::uint8_t accept = controls.Next(); accept != 0) scenario.error_accept = accept;

    std::string_view rest = scenario.text;
    for (std::uint8_t steps = controls.Next(); steps != 0 && !controls.Empty(); --steps) {
        const std::uint8_t step = controls.Next();
        if (step < 200) {
            const std::string_view bytes = rest.substr(0, std::size_t{step} + 1);
            rest.remove_prefix(bytes.size());
            if (!bytes.empty()) scenario.reads.push_back({std::string(bytes), 0});
        } else if (step == 200) {
            scenario.reads.push_back({"", 0});
        } else if (step <= 206) {
            scenario.reads.push_back({"", kReadRefusals[step - 201]});
        } else {
            scenario.reads.push_back({"", controls.Next32()});
        }
    }
    if (!rest.empty()) scenario.reads.push_back({std::string(rest), 0});

    for (std::uint8_t steps = controls.Next(); steps != 0 && !controls.Empty(); --steps) {
        const std::uint8_t step = controls.Next();
        if (step < 200) {
            scenario.answers.push_back(fake::Takes(std::size_t{step} + 1));
        } else if (step == 200) {
            scenario.answers.push_back(fake::kTakenWhole);
        } else if (step <= 206) {
            scenario.answers.push_back(fake::Refuses(kWriteRefusals[step - 201]));
        } else {
            const ErrorCode code = controls.Next32();
            scenario.answers.push_back(code == 0 ? fake::kTakenWhole : fake::Refuses(code));
        }
    }
    return scenario;
}

// ---------------------------------------------------------------------------
// The plain model of the dialogue

// The console statements after which a failure can show, and the division.
enum class Point { PromptA, EntryA, PromptB, EntryB, Line, LastLine, Delivery, Division, Report };

const char* PointName(Point point) {
    constexpr const char* kNames[] = {"prompt A",
                                      "entry A",
                                      "prompt B",
                                      "entry B",
                                      "line",
                                      "last line",
                                      "delivery at the end",
                                      "division",
                                      "delivery ahead of the report"};
    return kNames[static_cast<int>(point)];
}

std::string MessageText(std::int32_t code) {
    switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
    }
}

struct Outcome {
    std::string output;
    unsigned status = 0;
    Point point = Point::PromptA;  // where the failure showed, when status is 1
    std::string error_class;
    std::string message;
    std::optional<plain::Int128> a;
    std::optional<plain::Int128> b;
};

constexpr int kEnd = -1;

// Standard input as a sequence of happenings, one device read after another.
class PlainInput {
public:
    explicit PlainInput(const Scenario& scenario) : present_(scenario.input_present) {
        for (const fake::Read& read : scenario.reads) {
            // A read of nothing, or a pipe whose writer has gone (109).
            if ((read.error == 0 && read.bytes.empty()) || read.error == 109) {
                events_.push_back({Kind::End, 0, 0});
            } else if (read.error != 0) {
                events_.push_back({Kind::Refusal, 0, read.error});
            } else {
                for (const char c : read.bytes) {
                    events_.push_back({Kind::Byte, static_cast<unsigned char>(c), 0});
                }
            }
        }
    }

    int Next(std::int32_t& pending) {
        if (!present_) {
            pending = 104;
            return kEnd;
        }
        if (put_back_ != kEnd) {
            const int byte = put_back_;
            put_back_ = kEnd;
            return byte;
        }
        if (ended_ || next_ == events_.size()) {
            ended_ = true;
            return kEnd;
        }
        const Event event = events_[next_++];
        switch (event.kind) {
        case Kind::End: ended_ = true; return kEnd;
        case Kind::Refusal: pending = static_cast<std::int32_t>(event.code); return kEnd;
        case Kind::Byte: break;
        }
        if (event.byte == 26) {
            ended_ = true;
            return kEnd;
        }
        return event.byte;
    }

    void PutBack(int byte) { put_back_ = byte; }

private:
    enum class Kind { Byte, Refusal, End };
    struct Event {
        Kind kind;
        int byte;
        ErrorCode code;
    };

    bool present_;
    std::deque<Event> events_;
    std::size_t next_ = 0;
    bool ended_ = false;
    int put_back_ = kEnd;
};

// An entry: blanks and control bytes skipped, then up to 32 bytes of 33 and
// above. A 33rd such byte makes the entry invalid; it stays in the line.
plain::Int128 ReadEntry(PlainInput& input, int bits, std::int32_t& pending) {
    int byte = input.Next(pending);
    while (byte != kEnd && byte <= 32) byte = input.Next(pending);
    if (byte == kEnd) return 0;
    std::string token(1, static_cast<char>(byte));
    bool too_long = false;
    for (;;) {
        byte = input.Next(pending);
        if (byte == kEnd) break;
        if (byte <= 32 || token.size() == 32) {
            too_long = byte > 32;
            input.PutBack(byte);
            break;
        }
        token += static_cast<char>(byte);
    }
    const std::optional<plain::Int128> value = plain::Convert(token, bits);
    if (too_long || !value) {
        pending = 106;
        return 0;
    }
    return *value;
}

void FinishLine(PlainInput& input, std::int32_t& pending) {
    for (int byte = input.Next(pending); byte != kEnd && byte != '\n'; byte = input.Next(pending)) {
    }
}

// Standard output: immediate on a console, held until the end otherwise.
class PlainOutput {
public:
    explicit PlainOutput(const Scenario& scenario)
        : usable_(scenario.output_present && scenario.output_kind != DeviceKind::Unknown),
          immediate_(scenario.output_kind == DeviceKind::Character),
          answers_(scenario.answers) {}

    void Write(std::string_view text, std::int32_t& pending) {
        if (!usable_) {
            pending = 105;
            return;
        }
        held_ += text;
        if (immediate_) Deliver(pending);
    }

    // Everything held, in writes that may each take only a part; a refusal
    // drops what was not taken.
    void Deliver(std::int32_t& pending) {
        std::string_view rest = held_;
        while (!rest.empty()) {
            fake::WriteAnswer answer;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
            if (answer.error != 0) {
                pending = static_cast<std::int32_t>(answer.error);
                break;
            }
            const std::size_t taken = rest.size() < answer.accept ? rest.size() : answer.accept;
            delivered_ += rest.substr(0, taken);
            rest.remove_prefix(taken);
        }
        held_.clear();
    }

    [[nodiscard]] bool Holds() const { return !held_.empty(); }
    [[nodiscard]] const std::string& Delivered() const { return delivered_; }

private:
    bool usable_;
    bool immediate_;
    std::deque<fake::WriteAnswer> answers_;
    std::string held_;
    std::string delivered_;
};

// The line that the dialogue writes for A and B, without its line end; none
// for a zero divisor, which fails instead.
std::optional<std::string> OutcomeLine(plain::Int128 a, plain::Int128 b) {
    if (!(b < a)) return std::string(texts::RefusalText);
    if (b == 0) return std::nullopt;
    char digits[48];
    return std::string(texts::ResultPrefix) + std::string(plain::DecimalText(a / b, digits));
}

Outcome Model(const Scenario& scenario) {
    PlainInput input(scenario);
    PlainOutput output(scenario);
    Outcome outcome;
    std::int32_t pending = 0;
    std::optional<Point> failed;
    const auto fails = [&](Point point) {
        if (pending == 0) return false;
        failed = point;
        outcome.error_class = "EInOutError";
        outcome.message = MessageText(pending);
        pending = 0;
        return true;
    };

    do {
        output.Write(texts::PromptA, pending);
        if (fails(Point::PromptA)) break;
        const plain::Int128 a = ReadEntry(input, 64, pending);
        FinishLine(input, pending);
        if (fails(Point::EntryA)) break;
        outcome.a = a;
        output.Write(texts::PromptB, pending);
        if (fails(Point::PromptB)) break;
        const plain::Int128 b = ReadEntry(input, 32, pending);
        FinishLine(input, pending);
        if (fails(Point::EntryB)) break;
        outcome.b = b;
        const std::optional<std::string> line = OutcomeLine(a, b);
        if (!line) {
            failed = Point::Division;
            outcome.error_class = "EDivByZero";
            outcome.message = "Division by zero";
            break;
        }
        output.Write(*line + std::string(kLineEnd), pending);
        if (fails(Point::Line)) break;
        FinishLine(input, pending);
        if (fails(Point::LastLine)) break;
        if (output.Holds()) output.Deliver(pending);
        if (fails(Point::Delivery)) break;
    } while (false);

    if (failed) {
        outcome.status = 1;
        // What is still held goes out ahead of the report; a refusal there
        // is reported in place of the first failure.
        if (output.Holds()) output.Deliver(pending);
        fails(Point::Report);
        outcome.point = *failed;
    }
    outcome.output = output.Delivered();
    return outcome;
}

// ---------------------------------------------------------------------------
// Running the program

std::string Printable(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127 && byte != '\\') {
            text += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            text += escape;
        }
    }
    return text;
}

[[noreturn]] void Fail(const Scenario& scenario, const std::string& what) {
    std::fprintf(stderr, "fuzz_dialogue: %s\n  input text: \"%s\"\n  controls: \"%s\"\n",
                 what.c_str(), Printable(scenario.text).c_str(),
                 Printable(scenario.controls).c_str());
    std::abort();
}

void Prepare(const Scenario& scenario) {
    fake::Process& process = fake::ResetProcess();
    process.input.present = scenario.input_present;
    process.input.reads = scenario.reads;
    process.output.present = scenario.output_present;
    process.output.kind = scenario.output_kind;
    process.output.answers = scenario.answers;
    process.error.present = scenario.error_present;
    if (scenario.error_accept != SIZE_MAX) {
        // Enough short writes for any report; the rest would be taken whole.
        process.error.answers.assign(1024, fake::Takes(scenario.error_accept));
    }
}

// Runs the program as main does; gives its exit status.
unsigned Run(const Scenario& scenario) {
    Prepare(scenario);
    const std::optional<unsigned> status = fake::RunUntilExit([] { RunProgram(); });
    if (!status) Fail(scenario, "the program returned instead of ending the process");
    return *status;
}

// ---------------------------------------------------------------------------
// The checks

struct Report {
    std::string error_class;
    std::uint32_t offset;
    std::string message;  // without its full stop
};

// The report's three lines: "Exception <class> in module divide at
// <8 upper-case hex digits>.", the message and a full stop, an empty line.
std::optional<Report> ParseReport(std::string_view text) {
    constexpr std::string_view kStart = "Exception "sv;
    constexpr std::string_view kModule = " in module divide at "sv;
    if (!text.starts_with(kStart) || !text.ends_with(".\r\n\r\n"sv)) return std::nullopt;
    const std::size_t first_end = text.find("\r\n"sv);
    std::string_view first = text.substr(0, first_end);
    std::string_view message = text.substr(first_end + 2);
    message.remove_suffix(5);
    if (message.find_first_of("\r\n"sv) != std::string_view::npos) return std::nullopt;
    first.remove_prefix(kStart.size());
    const std::size_t module = first.find(kModule);
    if (module == std::string_view::npos) return std::nullopt;
    Report report{std::string(first.substr(0, module)), 0, std::string(message)};
    std::string_view offset = first.substr(module + kModule.size());
    if (offset.size() != 9 || offset.back() != '.') return std::nullopt;
    offset.remove_suffix(1);
    for (const char c : offset) {
        const bool digit = c >= '0' && c <= '9';
        if (!digit && !(c >= 'A' && c <= 'F')) return std::nullopt;
        report.offset =
            report.offset * 16 + static_cast<std::uint32_t>(digit ? c - '0' : c - 'A' + 10);
    }
    return report;
}

bool IsPrefixOf(std::string_view part, std::string_view whole) {
    return part.size() <= whole.size() && whole.starts_with(part);
}

// How every run ends, whatever the streams do.
void CheckEnd(const Scenario& scenario, unsigned status) {
    const fake::Process& process = fake::State();
    if (process.exits.size() != 1) Fail(scenario, "the process did not end exactly once");
    if (process.prepared != 1) Fail(scenario, "the process was not prepared exactly once");
    // The code pages are switched once, first of all, whatever happens later.
    if (process.code_pages != std::vector<unsigned>{1251}) {
        Fail(scenario, "the console code pages were not switched to 1251 once");
    }
    // And restored once, after the last use of standard output and before
    // the report.
    const std::string misplaced = fake::MisplacedRestore(process);
    if (!misplaced.empty()) Fail(scenario, misplaced);
    const std::string report_text = process.error.Written();
    if (status == 0) {
        if (!report_text.empty()) Fail(scenario, "a report with exit status 0");
    } else if (status == 1) {
        if (scenario.error_present) {
            const std::optional<Report> report = ParseReport(report_text);
            if (!report) Fail(scenario, "a report out of form: \"" + Printable(report_text) + "\"");
            if (report->error_class != "EInOutError" && report->error_class != "EDivByZero") {
                Fail(scenario, "a report of an unknown class " + report->error_class);
            }
        }
    } else {
        Fail(scenario, "exit status " + std::to_string(status));
    }
}

// What every run writes to standard output, whatever the streams do: the
// texts in order, the last one perhaps cut short.
void CheckOutput(const Scenario& scenario, const Outcome& model) {
    const std::string output = fake::State().output.Written();
    if (output.size() > kLongestOutput) Fail(scenario, "more output than the longest dialogue");
    const std::string prompts = std::string(texts::PromptA) + std::string(texts::PromptB);
    if (output.size() <= prompts.size()) {
        if (!IsPrefixOf(output, prompts)) Fail(scenario, "the prompts are not as written");
        return;
    }
    if (!output.starts_with(prompts)) Fail(scenario, "the prompts are not as written");
    const std::string_view line = std::string_view(output).substr(prompts.size());
    const std::string refusal = std::string(texts::RefusalText) + std::string(kLineEnd);
    if (IsPrefixOf(line, refusal)) {
        if (line.size() == refusal.size() && model.a && model.b && *model.b < *model.a) {
            Fail(scenario, "the refusal line although B is less than A");
        }
        return;
    }
    if (!IsPrefixOf(line.substr(0, texts::ResultPrefix.size()), texts::ResultPrefix)) {
        Fail(scenario, "a line that is neither the result nor the refusal");
    }
    if (!line.ends_with(kLineEnd)) return;  // cut short: its digits may be incomplete
    const std::string_view shown = line.substr(
        texts::ResultPrefix.size(), line.size() - texts::ResultPrefix.size() - kLineEnd.size());
    if (!model.a || !model.b) Fail(scenario, "a quotient although A and B read as no numbers");
    if (!(*model.b < *model.a)) Fail(scenario, "a quotient although B is not less than A");
    if (*model.b == 0) Fail(scenario, "a quotient although B is 0");
    char digits[48];
    const std::string_view quotient = plain::DecimalText(*model.a / *model.b, digits);
    if (shown != quotient) {
        Fail(scenario, "the quotient shown is " + std::string(shown) + ", A divided by B is " +
                           std::string(quotient));
    }
}

// The whole outcome, as the model predicts it.
void CheckAgainstModel(const Scenario& scenario, unsigned status, const Outcome& model) {
    const fake::Process& process = fake::State();
    const std::string output = process.output.Written();
    if (output != model.output) {
        Fail(scenario, "standard output is \"" + Printable(output) + "\", the model expects \"" +
                           Printable(model.output) + "\"");
    }
    if (status != model.status) {
        Fail(scenario, "exit status " + std::to_string(status) + ", the model expects " +
                           std::to_string(model.status) +
                           (model.status == 1 ? std::string(" after ") + PointName(model.point)
                                              : std::string()));
    }
    if (status == 0 || !scenario.error_present) {
        if (!process.error.writes.empty()) Fail(scenario, "standard error written to");
        return;
    }
    const Report report = *ParseReport(process.error.Written());
    if (report.error_class != model.error_class || report.message != model.message) {
        Fail(scenario, "the report tells " + report.error_class + " \"" + report.message +
                           "\", the model expects " + model.error_class + " \"" + model.message +
                           "\" after " + PointName(model.point));
    }
    // Each place of failure has an origin of its own, the same in every run.
    static std::map<Point, std::uint32_t> offsets;
    const auto [known, is_new] = offsets.try_emplace(model.point, report.offset);
    if (known->second != report.offset) {
        Fail(scenario,
             std::string("a second origin for a failure after ") + PointName(model.point));
    }
    if (is_new) {
        for (const auto& [point, offset] : offsets) {
            if (point != model.point && offset == report.offset) {
                Fail(scenario, std::string("the same origin after ") + PointName(point) +
                                   " and after " + PointName(model.point));
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Scenario scenario =
        ParseScenario(std::string_view(reinterpret_cast<const char*>(data), size));
    const Outcome model = Model(scenario);
    const unsigned status = Run(scenario);
    CheckEnd(scenario, status);
    CheckOutput(scenario, model);
    CheckAgainstModel(scenario, status, model);
    return 0;
}
