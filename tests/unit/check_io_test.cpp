/*
 * Tests how a failure becomes a report and an exit: CheckIo returns when no I/O error is pending,
 * and otherwise reports it, clears it and ends with status 1. The failing cases run inside
 * RunUntilExit, which turns the exit into a value to compare; the report is then read from the
 * fake error stream and the origin from filter_asked. The message texts are checked directly,
 * without a run.
 */
#include "failure/check_io.h"

#include <string>

#include "console/pending_io_error.h"
#include "failure/errors.h"
#include "failure/io_messages.h"
#include "fake_process_test.h"
#include "platform/compiler.h"

namespace {

using CheckIoTest = FakeProcessTest;

TEST_F(CheckIoTest, DoesNothingWhileNothingIsPending) {
    // nullopt means that CheckIo returned; an exit would give its status instead.
    EXPECT_EQ(fake::RunUntilExit([] { CheckIo(); }), std::nullopt);
    EXPECT_EQ(PendingIoError, 0);
    EXPECT_TRUE(process().error.writes.empty());
}

TEST_F(CheckIoTest, ReportsThePendingCodeClearsItAndEndsWith1) {
    PendingIoError = 106;
    EXPECT_EQ(fake::RunUntilExit([] { CheckIo(); }), 1U);
    // The run was left by a jump, so the code must have been cleared before the exit.
    EXPECT_EQ(PendingIoError, 0);
    const std::string report = process().error.Written();
    // Searching backwards from position 0 can match only there, so 0 means that the report begins
    // with this text.
    EXPECT_EQ(report.rfind("Exception EInOutError in module divide at ", 0), 0U) << report;
    EXPECT_NE(report.find(".\r\nInvalid numeric input.\r\n\r\n"), std::string::npos) << report;
    ASSERT_EQ(process().filter_asked.size(), 1U);
    EXPECT_NE(process().filter_asked[0], nullptr);
}

// The origin of a failure checked at one call site, or at another.
DIVIDE_NOINLINE void FailAtFirstSite() {
    PendingIoError = 5;
    CheckIo();
}

DIVIDE_NOINLINE void FailAtSecondSite() {
    PendingIoError = 4;  // not 5: identical functions may be folded into one
    CheckIo();
}

// Resets first, so that filter_asked holds this run's origin alone. Null stands for a run that did
// not end with status 1 or did not ask the filter exactly once.
const void* OriginOf(void (*site)()) {
    fake::ResetProcess();
    if (fake::RunUntilExit(site) != 1U || fake::State().filter_asked.size() != 1) return nullptr;
    return fake::State().filter_asked[0];
}

// Each of these checks is the last statement of its function: compiled as a
// tail jump, it would report the position in this test instead.
TEST_F(CheckIoTest, EachCallSiteGivesAnOriginOfItsOwn) {
    const void* first = OriginOf(FailAtFirstSite);
    ASSERT_NE(first, nullptr);
    // A repeated run gives the same address, so the difference found below comes from the site and
    // not from the run.
    EXPECT_EQ(OriginOf(FailAtFirstSite), first);
    const void* second = OriginOf(FailAtSecondSite);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Inside the function that made the check, not in the one that called it.
    const auto in = [](const void* origin, void (*function)()) {
        const auto address = reinterpret_cast<std::uintptr_t>(origin);
        const auto start = reinterpret_cast<std::uintptr_t>(function);
        // The order is tested first, because the unsigned difference would wrap for an address
        // below the start. An origin 40 bytes in passes; one 300 bytes in does not.
        return address > start && address - start < 256;
    };
    EXPECT_TRUE(in(first, FailAtFirstSite));
    EXPECT_TRUE(in(second, FailAtSecondSite));
}

TEST(IoMessages, KnownCodesHaveTheirTextsAndOthersTheirNumber) {
    // Codes next to known ones, such as 1 and 105, must fall through to the number. INT32_MIN has
    // no positive counterpart in 32 bits, so a conversion that negates first would fail on it.
    const struct {
        std::int32_t code;
        const char* text;
    } cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {0, "I/O error 0"},
        {1, "I/O error 1"},
        {104, "I/O error 104"},
        {105, "I/O error 105"},
        {232, "I/O error 232"},
        {-7, "I/O error -7"},
        {INT32_MAX, "I/O error 2147483647"},
        {INT32_MIN, "I/O error -2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_STREQ(IoErrorMessage(c.code).text, c.text);
        const std::string text = IoErrorMessage(c.code).text;
        // The report puts a period after the message itself, so one here would appear twice.
        EXPECT_NE(text.back(), '.');
    }
}

using ErrorsTest = FakeProcessTest;

TEST_F(ErrorsTest, DivisionByZeroIsAnIntegerErrorWithAFixedMessage) {
    const EDivByZero error;
    EXPECT_STREQ(error.ClassName(), "EDivByZero");
    EXPECT_STREQ(error.MessageText(), "Division by zero");
    EXPECT_NE(dynamic_cast<const EIntError*>(&error), nullptr);
    EXPECT_NE(dynamic_cast<const EExternal*>(&error), nullptr);

    // No pending code is involved: RaiseDivByZero makes its report directly, and ends with the
    // same status as CheckIo.
    EXPECT_EQ(fake::RunUntilExit([] { RaiseDivByZero(); }), 1U);
    const std::string report = process().error.Written();
    EXPECT_EQ(report.rfind("Exception EDivByZero in module divide at ", 0), 0U) << report;
    EXPECT_NE(report.find(".\r\nDivision by zero.\r\n\r\n"), std::string::npos) << report;
    ASSERT_EQ(process().filter_asked.size(), 1U);
    EXPECT_NE(process().filter_asked[0], nullptr);
}

}  // namespace
