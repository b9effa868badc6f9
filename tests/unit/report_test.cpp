#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "console/std_output.h"
#include "failure/errors.h"
#include "failure/report_failure.h"
#include "failure/report_text.h"
#include "fake_process_test.h"
#include "test_error.h"

namespace {

std::string Compose(const Exception& error, std::uint32_t offset, const char* module = "divide") {
    ReportText text;
    ComposeReport(error, module, offset, text);
    return {text.bytes, text.length};
}

TEST(ReportText, HasItsTwoLinesWithEightUpperCaseDigits) {
    EXPECT_EQ(Compose(EInOutError(106), 0x1A2B),
              "Exception EInOutError in module divide at 00001A2B.\r\n"
              "Invalid numeric input.\r\n");
    EXPECT_EQ(Compose(EDivByZero(), 0xFEDCBA98, "divide.exe"),
              "Exception EDivByZero in module divide.exe at FEDCBA98.\r\n"
              "Division by zero.\r\n");
    EXPECT_EQ(Compose(EInOutError(232), 0),
              "Exception EInOutError in module divide at 00000000.\r\n"
              "I/O error 232.\r\n");
}

TEST(ReportText, AddsAFullStopOnlyWhereTheMessageLacksOne) {
    EXPECT_EQ(Compose(TestError("Ends here."), 1),
              "Exception TestError in module divide at 00000001.\r\nEnds here.\r\n");
    EXPECT_EQ(Compose(TestError(""), 1),
              "Exception TestError in module divide at 00000001.\r\n\r\n");
    EXPECT_EQ(Compose(TestError("."), 1),
              "Exception TestError in module divide at 00000001.\r\n.\r\n");
}

TEST(ReportText, AModuleNameOfTheLongestKindFits) {
    const std::string name(260, 'n');
    const std::string text = Compose(EInOutError(INT32_MIN), 0xFFFFFFFF, name.c_str());
    EXPECT_EQ(text, "Exception EInOutError in module " + name +
                        " at FFFFFFFF.\r\nI/O error -2147483648.\r\n");
}

// The conversion to the OEM code page reads the text up to its zero: the zero
// must follow its last byte, whatever the rest of the buffer holds. Composed
// straight into storage that holds no zero, the text has only the one it
// writes itself.
TEST(ReportText, EndsWithAZeroRightAfterItsLastByte) {
    alignas(ReportText) unsigned char storage[sizeof(ReportText)];
    std::memset(storage, 'x', sizeof storage);
    auto* text = ::new (storage) ReportText;
    ComposeReport(EInOutError(106), "divide", 0x1A2B, *text);
    ASSERT_LT(text->length, ReportText::kCapacity);
    EXPECT_EQ(text->bytes[text->length], '\0');
}

class ReportFailureTest : public FakeProcessTest {
protected:
    // Runs the report for an error that arose at a known origin; gives the
    // exit status.
    template <typename Error>
    unsigned Report(Error error, std::uintptr_t origin = 0x401234) {
        process().module_base = 0x400000;
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a made-up origin, never dereferenced
        error.SetOrigin(reinterpret_cast<const void*>(origin));
        const std::optional<unsigned> status = fake::RunUntilExit([&] { ReportFailure(error); });
        if (!status) ADD_FAILURE() << "the report returned";
        return status.value_or(0);
    }
};

TEST_F(ReportFailureTest, DeliversHeldOutputThenWritesTheReportAndExitsWith1) {
    StandardOutput().WriteText("held prompt");
    EXPECT_EQ(Report(EInOutError(106)), 1U);
    EXPECT_EQ(process().output.Written(), "held prompt");
    EXPECT_EQ(process().error.writes,
              (std::vector<std::string>{"Exception EInOutError in module divide at 00001234.\r\n"
                                        "Invalid numeric input.\r\n",
                                        "\r\n"}));
}

// The console gets its code pages back once the dialogue's output has gone
// out (or been refused) and before the report, so that the report's OEM bytes
// show as the characters they stand for; when the filter forbids the report,
// just before the exit.
TEST_F(ReportFailureTest, RestoresTheCodePagesAfterTheDeliveryAndBeforeTheReport) {
    struct Path {
        const char* name;
        std::deque<fake::WriteAnswer> output_answers;
        bool filter_allows_report;
        std::vector<std::string> events;
    };
    const std::vector<Path> paths = {
        {"delivered",
         {},
         true,
         {"output write", "code pages restored", "error write", "error write", "exit 1"}},
        {"delivery refused",
         {fake::kNoReader},
         true,
         {"output refused", "code pages restored", "error write", "error write", "exit 1"}},
        {"filter answers 0", {}, false, {"code pages restored", "exit 1"}},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        fake::ResetProcess();
        StandardOutput().WriteText("held prompt");
        process().output.answers = path.output_answers;
        process().filter_allows_report = path.filter_allows_report;
        EXPECT_EQ(Report(EInOutError(106)), 1U);
        EXPECT_EQ(process().events, path.events);
    }
}

// The report goes out in the system's OEM code page, converted once; on the
// fake's Russian system a module named in Cyrillic letters shows it.
TEST_F(ReportFailureTest, TheReportIsWrittenInTheOemCodePageConvertedOnce) {
    const auto report = [](const std::string& module) {
        return "Exception EInOutError in module " + module +
               " at 00001234.\r\nInvalid numeric input.\r\n";
    };
    process().module_name = "\xF7\xE0\xF1\xF2\xED\xEE\xE5.exe";  // "частное.exe" in 1251
    EXPECT_EQ(Report(EInOutError(106)), 1U);
    EXPECT_EQ(process().oem_conversions, std::vector<std::string>{report(process().module_name)});
    EXPECT_EQ(process().error.Written(), report("\xE7\xA0\xE1\xE2\xAD\xAE\xA5.exe") + "\r\n");
}

TEST_F(ReportFailureTest, ARefusedDeliveryIsReportedInsteadOfTheFirstFailure) {
    StandardOutput().WriteText("held prompt");
    process().output.answers = {fake::kNoReader};
    EXPECT_EQ(Report(EDivByZero()), 1U);
    const std::string report = process().error.Written();
    EXPECT_EQ(report.find("EDivByZero"), std::string::npos);
    EXPECT_EQ(report.rfind("Exception EInOutError in module divide at ", 0), 0U);
    EXPECT_NE(report.find(".\r\nI/O error 232.\r\n\r\n"), std::string::npos);
    EXPECT_EQ(process().error.writes.size(), 2U);  // one report only
}

TEST_F(ReportFailureTest, NoReportWhenTheFilterSaysSoYetTheStatusIs1) {
    process().filter_allows_report = false;
    StandardOutput().WriteText("held");
    EXPECT_EQ(Report(EInOutError(106)), 1U);
    EXPECT_TRUE(process().error.writes.empty());
    EXPECT_TRUE(process().output.writes.empty());  // the held output is not delivered either
}

TEST_F(ReportFailureTest, WithoutStandardErrorTheStatusIsStill1) {
    process().error.present = false;
    EXPECT_EQ(Report(EInOutError(106)), 1U);
    process().error.present = true;
    process().error.answers = {fake::kNoReader, fake::kNoReader};
    EXPECT_EQ(Report(EInOutError(106)), 1U);
    EXPECT_TRUE(process().error.writes.empty());
}

}  // namespace
