#include "tests/harness/gtest_skips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace skips {
namespace {

bool Declared(std::string_view message) {
    return std::ranges::any_of(kDeclaredReasons, [&](std::string_view reason) {
        return message.starts_with(reason) && message.substr(reason.size()).starts_with(": ");
    });
}

bool UnderCi() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

// The skip summary reads a reason of one line.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text.empty() ? "no reason given" : text;
}

class SkipPrinter : public testing::EmptyTestEventListener {
    // GoogleTest tells the end of a test to the listeners in the reverse of
    // their order: this one hears it before the result printer, so that a
    // failure added here is printed as the test's outcome.
    void OnTestEnd(const testing::TestInfo& test) override {
        const testing::TestResult& result = *test.result();
        if (!result.Skipped()) return;
        bool undeclared = false;
        for (int i = 0; i < result.total_part_count(); ++i) {
            const testing::TestPartResult& part = result.GetTestPartResult(i);
            if (!part.skipped()) continue;
            const bool declared = Declared(part.message());
            undeclared = undeclared || !declared;
            std::printf("%s %s.%s: %s\n", declared ? "skipped" : "skipped (undeclared)",
                        test.test_suite_name(), test.name(), OneLine(part.message()).c_str());
        }
        std::fflush(stdout);
        if (undeclared && UnderCi()) {
            ADD_FAILURE() << "skipped for a reason not declared for the target; "
                             "CI must run every test that the target allows";
        }
    }
};

}  // namespace

void PrintSkips() { testing::UnitTest::GetInstance()->listeners().Append(new SkipPrinter); }

}  // namespace skips
