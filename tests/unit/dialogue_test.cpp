#include "dialogue/dialogue.h"

#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "dialogue/texts.h"
#include "fake_process_test.h"
#include "program.h"

namespace {

using platform::DeviceKind;

const std::string kPromptA(texts::PromptA);
const std::string kPromptB(texts::PromptB);
const std::string kResult14 = std::string(texts::ResultPrefix) + "14\r\n";

using fake::kAccessDenied;
using fake::kDiskFull;
using fake::kNoReader;
using fake::kTakenWhole;

// One failing statement of the dialogue, and everything that must have
// happened by the time its failure is reported: nothing after it runs.
struct FailureCase {
    const char* statement;  // rows of one statement share its origin
    DeviceKind output_kind;
    std::vector<fake::Read> reads;
    std::deque<fake::WriteAnswer> answers;
    std::int32_t code;  // 0 for the division by zero
    std::vector<std::string> writes;  // standard output's writes, in order
    std::size_t read_calls;           // standard input's reads
};

std::vector<FailureCase> Cases() {
    const auto console = DeviceKind::Character;
    return {
        {"first prompt", console, {{"100\n"}, {"7\n"}, {"\n"}}, {kDiskFull}, 112, {}, 0},
        // The rest of the line is dropped before the check: one more read.
        {"A entry", console, {{"", 5}, {"\n"}, {"7\n"}, {"\n"}}, {}, 5, {kPromptA}, 2},
        {"A entry", console, {{"x\n"}, {"7\n"}, {"\n"}}, {}, 106, {kPromptA}, 1},
        {"second prompt", console, {{"100\n"}, {"7\n"}, {"\n"}}, {kTakenWhole, kAccessDenied}, 5,
         {kPromptA}, 1},
        {"B entry", console, {{"100\n"}, {"", 5}, {"\n"}, {"\n"}}, {}, 5, {kPromptA, kPromptB}, 3},
        {"B entry", console, {{"100\n"}, {"x\n"}, {"\n"}}, {}, 106, {kPromptA, kPromptB}, 2},
        {"result or refusal line", console, {{"100\n"}, {"7\n"}, {"\n"}},
         {kTakenWhole, kTakenWhole, kDiskFull}, 112, {kPromptA, kPromptB}, 2},
        {"result or refusal line", console, {{"3\n"}, {"5\n"}, {"\n"}},
         {kTakenWhole, kTakenWhole, kDiskFull}, 112, {kPromptA, kPromptB}, 2},
        {"final wait", console, {{"100\n"}, {"7\n"}, {"", 5}, {"\n"}}, {}, 5,
         {kPromptA, kPromptB, kResult14}, 3},
        // A pipe or a file holds the dialogue's output until the end.
        {"delivery at the end", DeviceKind::Pipe, {{"100\n"}, {"7\n"}, {"\n"}}, {kNoReader}, 232,
         {}, 3},
        {"delivery at the end", DeviceKind::Disk, {{"100\n"}, {"7\n"}, {"\n"}}, {kDiskFull}, 112,
         {}, 3},
        {"division", console, {{"1\n"}, {"0\n"}, {"\n"}}, {}, 0, {kPromptA, kPromptB}, 2},
    };
}

// The report's message line for each code of the cases, spelled out here
// rather than looked up in the program's own table.
std::string ExpectedMessageLine(std::int32_t code) {
    static const std::map<std::int32_t, std::string> messages = {
        {0, "Division by zero"},
        {5, "File access denied"},
        {106, "Invalid numeric input"},
        {112, "I/O error 112"},
        {232, "I/O error 232"},
    };
    const auto message = messages.find(code);
    EXPECT_NE(message, messages.end()) << "no message for code " << code;
    return (message != messages.end() ? message->second : "") + ".\r\n\r\n";
}

class DialogueTest : public FakeProcessTest {
protected:
    // Runs the whole program over the case's streams; gives the failure's
    // origin, or null when it did not end with one report.
    const void* RunCase(const FailureCase& c) {
        fake::ResetProcess();
        process().output.kind = c.output_kind;
        process().input.reads.assign(c.reads.begin(), c.reads.end());
        process().output.answers = c.answers;

        EXPECT_EQ(fake::RunUntilExit([] { RunProgram(); }), 1u);
        EXPECT_EQ(process().exits, std::vector<unsigned>{1});
        // Reported at once: not one write or read more than the failing
        // statement made.
        EXPECT_EQ(process().output.writes, c.writes);
        EXPECT_EQ(process().input.read_calls, c.read_calls);
        const std::string report = process().error.Written();
        const std::string first_line = std::string("Exception ") +
                                       (c.code != 0 ? "EInOutError" : "EDivByZero") +
                                       " in module divide at ";
        EXPECT_EQ(report.rfind(first_line, 0), 0u) << report;
        const std::string message = ExpectedMessageLine(c.code);
        EXPECT_TRUE(report.size() > message.size() &&
                    report.compare(report.size() - message.size(), message.size(), message) == 0)
            << report;
        // The console gets its code pages back before the report.
        EXPECT_EQ(fake::MisplacedRestore(process()), "");
        if (process().filter_asked.size() != 1) {
            ADD_FAILURE() << "the filter was asked " << process().filter_asked.size() << " times";
            return nullptr;
        }
        return process().filter_asked[0];
    }
};

// Each console statement is refused in turn. Its failure is reported at once,
// before any later statement runs, with an origin that is the statement's own:
// the same for every failure of that statement, the same from run to run, and
// different from every other statement's.
TEST_F(DialogueTest, EachStatementsFailureIsReportedAtOnceWithItsOwnOrigin) {
    const std::vector<FailureCase> cases = Cases();
    std::map<std::string, const void*> origins;
    for (int run = 0; run < 2; ++run) {
        for (const FailureCase& c : cases) {
            SCOPED_TRACE(std::string(c.statement) + ", code " + std::to_string(c.code) +
                         ", run " + std::to_string(run + 1));
            const void* origin = RunCase(c);
            ASSERT_NE(origin, nullptr);
            const auto known = origins.emplace(c.statement, origin).first;
            EXPECT_EQ(known->second, origin) << "another origin than before for this statement";
        }
    }
    for (auto one = origins.begin(); one != origins.end(); ++one) {
        for (auto other = std::next(one); other != origins.end(); ++other) {
            EXPECT_NE(one->second, other->second) << one->first << " and " << other->first;
        }
    }
    EXPECT_EQ(origins.size(), 8u);
}

// The console is switched to code page 1251 first of all. At the normal end
// it gets its code pages back after the last of the dialogue's output has gone
// out, held or not, and just before the exit.
TEST_F(DialogueTest, TheNormalEndRestoresTheCodePagesAfterTheLastDelivery) {
    struct NormalEnd {
        DeviceKind output_kind;
        std::vector<std::string> events;
    };
    const std::vector<NormalEnd> ends = {
        {DeviceKind::Character,
         {"code pages 1251", "output write", "output write", "output write",
          "code pages restored", "exit 0"}},
        {DeviceKind::Pipe, {"code pages 1251", "output write", "code pages restored", "exit 0"}},
        {DeviceKind::Disk, {"code pages 1251", "output write", "code pages restored", "exit 0"}},
    };
    for (const NormalEnd& end : ends) {
        SCOPED_TRACE(static_cast<int>(end.output_kind));
        fake::ResetProcess();
        process().output.kind = end.output_kind;
        process().input.reads = {{"100\n"}, {"7\n"}, {"\n"}};
        EXPECT_EQ(fake::RunUntilExit([] { RunProgram(); }), 0u);
        EXPECT_EQ(process().output.Written(), kPromptA + kPromptB + kResult14);
        EXPECT_EQ(process().events, end.events);
    }
}

}  // namespace
