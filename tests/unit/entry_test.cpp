/*
 * Checks how one number is read from standard input: its value, the code left in PendingIoError
 * and the bytes left for the next reader. A test scripts the device's reads in the fake process,
 * then runs the entry functions or FinishLine over a new StdInput. Rest then drains that same
 * object, so whatever an operation did not consume shows up there. The code and the count of
 * device reads are compared before Rest runs, because draining can itself reach the device.
 */
#include "console/entry.h"

#include <cstdint>
#include <string>
#include <vector>

#include "console/pending_io_error.h"
#include "console/std_input.h"
#include "fake_process_test.h"

namespace {

using EntryTest = FakeProcessTest;

// What is left of the input after an operation.
std::string Rest(StdInput& input) {
    // Stops at the first kEndOfInput, which a refused read also gives, so bytes scripted after a
    // refusal would need another call.
    std::string bytes;
    for (int byte = input.NextByte(); byte != StdInput::kEndOfInput; byte = input.NextByte()) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

struct EntryCase {
    const char* why;
    // Each element answers one device read; {"", 31} is a read refused with code 31.
    std::vector<fake::Read> reads;
    std::int64_t value;
    std::int32_t code;
    std::string rest;  // what stays in the input after the entry
};

TEST_F(EntryTest, ReadsOneEntryAndLeavesTheByteThatEndedIt) {
    // A case to a row: clang-format would break the rows whose bytes are two
    // literals (so that a hexadecimal escape stops before a digit).
    // clang-format off
    const std::vector<EntryCase> cases = {
        {"plain line", {{"12\r\n"}}, 12, 0, "\r\n"},
        {"blanks and tabs ahead", {{" \t 12 \n"}}, 12, 0, " \n"},
        {"blank lines ahead", {{"\r\n"}, {"\n"}, {"  \r\n"}, {"-5\r\n"}}, -5, 0, "\r\n"},
        {"control bytes are blanks", {{"\x01\x1F" "7\x7F"}}, 0, 106, ""},
        // Byte 32 is the last blank, 33 the first token byte, 255 the last.
        {"'!' belongs to the token", {{"10!\n"}}, 0, 106, "\n"},
        {"'!' alone is a token", {{" !\n"}}, 0, 106, "\n"},
        {"byte 255 belongs to the token", {{"7\xFF 1\n"}}, 0, 106, " 1\n"},
        {"second number stays in the line", {{"1 2\n"}}, 1, 0, " 2\n"},
        {"tab ends the token", {{"3\t4\n"}}, 3, 0, "\t4\n"},
        {"token split over reads", {{"12"}, {"34"}, {"5\n"}}, 12345, 0, "\n"},
        {"no line end before the end", {{"12"}}, 12, 0, ""},
        {"Ctrl+Z right after the digits", {{"12\x1A" "9\n"}}, 12, 0, ""},
        {"empty input", {}, 0, 0, ""},
        {"blanks only", {{" \r\n\r\n\t"}}, 0, 0, ""},
        {"Ctrl+Z alone", {{"\x1A\r\n"}}, 0, 0, ""},
        {"bad token keeps its line end", {{"12abc\r\n"}}, 0, 106, "\r\n"},
        {"a refused read ends the token", {{"4"}, {"", 31}, {"2\n"}}, 4, 31, "2\n"},
        {"32 bytes are a token", {{std::string(31, '0') + "9\n"}}, 9, 0, "\n"},
        // More than 32 bytes: the first 32 alone would read as 0.
        {"33 bytes are too long", {{std::string(32, '0') + "5\n"}}, 0, 106, "5\n"},
        {"40 digits are too long", {{"1" + std::string(39, '0') + "\n"}}, 0, 106, "00000000\n"},
    };
    // clang-format on
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.why);
        fake::ResetProcess();
        process().input.reads.assign(c.reads.begin(), c.reads.end());
        StdInput input;
        const std::int64_t value = ReadInt64Entry(input);
        EXPECT_EQ(PendingIoError, c.code);
        // A row with a code has its value left unchecked: the refused read lists 4 beside code 31,
        // and that 4 is never compared.
        if (c.code == 0) {
            EXPECT_EQ(value, c.value);
        }
        // For the 40-digit token the entry takes 32 bytes and gives 106, so 8 zeros and the line
        // feed must still be here.
        EXPECT_EQ(Rest(input), c.rest);
    }
}

TEST_F(EntryTest, TheWidthDecidesTheRange) {
    // 4294967296 is 2^32: it fits 64 bits but is above 2147483647, and cut to 32 bits it would
    // pass for 0. The second entry starts at the line feed the first one left and skips it as a
    // blank.
    process().input.reads = {{"4294967296\n4294967296\n"}};
    StdInput input;
    EXPECT_EQ(ReadInt64Entry(input), 4294967296);
    EXPECT_EQ(PendingIoError, 0);
    ReadInt32Entry(input);
    EXPECT_EQ(PendingIoError, 106);
}

TEST_F(EntryTest, EveryEntryAfterTheEndIsZeroWithoutACode) {
    process().input.reads = {{"7"}};
    StdInput input;
    EXPECT_EQ(ReadInt64Entry(input), 7);
    EXPECT_EQ(ReadInt32Entry(input), 0);
    FinishLine(input);
    EXPECT_EQ(ReadInt64Entry(input), 0);
    EXPECT_EQ(PendingIoError, 0);
    // The first read gives "7" and the second finds nothing, which ends both the token and the
    // input. The three later calls must not ask the device again.
    EXPECT_EQ(process().input.read_calls, 2U);
}

TEST_F(EntryTest, FinishLineDropsThroughTheLineFeedOnly) {
    // The lone carriage return is dropped like any other byte; only the line feed ends the line.
    process().input.reads = {{"rest of line\r more\r\nnext"}};
    StdInput input;
    FinishLine(input);
    EXPECT_EQ(Rest(input), "next");
}

TEST_F(EntryTest, FinishLineWaitsForALineThatHasNotComeYet) {
    process().input.reads = {{"abc"}, {"def\n"}, {"after"}};
    StdInput input;
    FinishLine(input);
    // Counted before Rest, which goes on to read "after": finishing the line takes just the two
    // reads up to its line feed.
    EXPECT_EQ(process().input.read_calls, 2U);
    EXPECT_EQ(Rest(input), "after");
}

TEST_F(EntryTest, FinishLineReturnsAtEndOfInputAndLeavesAReadErrorPending) {
    process().input.reads = {{"abc"}, {"", 6}};
    StdInput input;
    FinishLine(input);
    // The refused read looks like the end of input to FinishLine, so it returns instead of
    // looping, and code 6 stays for the caller to find.
    EXPECT_EQ(PendingIoError, 6);
}

}  // namespace
