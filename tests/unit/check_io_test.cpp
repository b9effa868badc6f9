#include "failure/check_io.h"

#include <string>

#include "failure/errors.h"
#include "failure/io_messages.h"
#include "failure/pending_io_error.h"
#include "fake_process_test.h"
#include "platform/compiler.h"

namespace {

using CheckIoTest = FakeProcessTest;

TEST_F(CheckIoTest, DoesNothingWhileNothingIsPending) {
    EXPECT_NO_THROW(CheckIo());
    EXPECT_EQ(PendingIoError, 0);
}

TEST_F(CheckIoTest, RaisesForThePendingCodeAndClearsIt) {
    PendingIoError = 106;
    try {
        CheckIo();
        FAIL() << "nothing raised";
    } catch (const EInOutError& error) {
        EXPECT_STREQ(error.ClassName(), "EInOutError");
        EXPECT_STREQ(error.MessageText(), "Invalid numeric input");
        EXPECT_EQ(error.IoErrorCode(), 106);
        EXPECT_NE(error.Origin(), nullptr);
    }
    EXPECT_EQ(PendingIoError, 0);
}

// The origin of a failure checked at one call site, or at another.
DIVIDE_NOINLINE const void* OriginAtFirstSite() {
    PendingIoError = 5;
    try {
        CheckIo();
    } catch (const Exception& error) {
        return error.Origin();
    }
    return nullptr;
}

DIVIDE_NOINLINE const void* OriginAtSecondSite() {
    PendingIoError = 4;  // not 5: identical functions may be folded into one
    try {
        CheckIo();
    } catch (const Exception& error) {
        return error.Origin();
    }
    return nullptr;
}

TEST_F(CheckIoTest, EachCallSiteGivesAnOriginOfItsOwn) {
    const void* first = OriginAtFirstSite();
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(OriginAtFirstSite(), first);
    EXPECT_NE(OriginAtSecondSite(), first);
}

TEST(IoMessages, KnownCodesHaveTheirTextsAndOthersTheirNumber) {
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
        EXPECT_NE(text.back(), '.');
    }
}

TEST(Errors, DivisionByZeroIsAnIntegerErrorWithAFixedMessage) {
    try {
        RaiseDivByZero();
    } catch (const EIntError& error) {
        EXPECT_STREQ(error.ClassName(), "EDivByZero");
        EXPECT_STREQ(error.MessageText(), "Division by zero");
        EXPECT_NE(error.Origin(), nullptr);
        EXPECT_NE(dynamic_cast<const EExternal*>(&error), nullptr);
    }
}

}  // namespace
