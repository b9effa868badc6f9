#include "console/std_input.h"

#include <string>
#include <vector>

#include "console/pending_io_error.h"
#include "fake_process_test.h"

namespace {

using StdInputTest = FakeProcessTest;

constexpr int kEnd = StdInput::kEndOfInput;

// Every byte up to the end of input.
std::string Drain(StdInput& input) {
    std::string bytes;
    for (int byte = input.NextByte(); byte != kEnd; byte = input.NextByte()) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

struct DrainCase {
    const char* why;
    std::vector<fake::Read> reads;
    std::string bytes;       // everything handed out before the end of input
    std::size_t read_calls;  // device reads made, the one that ended input included
};

TEST_F(StdInputTest, HandsOutTheBytesInOrderUntilInputEndsForGood) {
    // A case to a row: clang-format would break the rows whose bytes are two
    // literals (so that a hexadecimal escape stops before a digit).
    // clang-format off
    const std::vector<DrainCase> cases = {
        {"successive reads, every byte value", {{"12"}, {"3\r\n"}, {"\xFF\x01"}},
         "123\r\n\xFF\x01", 4},
        {"at most 128 bytes a read", {{std::string(300, '7')}}, std::string(300, '7'), 4},
        {"an empty read ends input: later bytes are never read", {{"1"}, {""}, {"2"}}, "1", 2},
        {"byte 26 ends input and is never handed out", {{"4\x1A" "5\n"}, {"6"}}, "4", 1},
        {"a broken pipe is the end of input, with no code", {{"9"}, {"", 109}, {"8"}}, "9", 2},
    };
    // clang-format on
    for (const DrainCase& c : cases) {
        SCOPED_TRACE(c.why);
        fake::ResetProcess();
        process().input.reads.assign(c.reads.begin(), c.reads.end());
        StdInput input;
        EXPECT_EQ(Drain(input), c.bytes);
        EXPECT_EQ(input.NextByte(), kEnd);  // and it stays ended
        EXPECT_EQ(PendingIoError, 0);
        EXPECT_EQ(process().input.read_calls, c.read_calls);
        // Every device read asks for a whole buffer, whatever it then gives.
        EXPECT_EQ(process().input.read_sizes, std::vector<std::size_t>(c.read_calls, 128));
    }
}

TEST_F(StdInputTest, RefusedReadLeavesItsCodeAndTheNextRequestReadsAgain) {
    process().input.reads = {{"1"}, {"", 5}, {"2"}};
    StdInput input;
    EXPECT_EQ(input.NextByte(), '1');
    EXPECT_EQ(input.NextByte(), kEnd);
    EXPECT_EQ(PendingIoError, 5);
    EXPECT_EQ(input.NextByte(), '2');
    EXPECT_EQ(PendingIoError, 5);  // never cleared here
}

TEST_F(StdInputTest, MissingStandardInputGives104AndIsRetried) {
    process().input.present = false;
    process().input.reads = {{"3"}};
    StdInput input;
    EXPECT_EQ(input.NextByte(), kEnd);
    EXPECT_EQ(PendingIoError, 104);
    EXPECT_EQ(process().input.read_calls, 0U);

    process().input.present = true;
    PendingIoError = 0;
    EXPECT_EQ(input.NextByte(), '3');
    EXPECT_EQ(PendingIoError, 0);
}

TEST_F(StdInputTest, PutBackGivesTheSameByteAgainAcrossARefill) {
    process().input.reads = {{"ab"}, {"cd"}};
    StdInput input;
    EXPECT_EQ(input.NextByte(), 'a');
    EXPECT_EQ(input.NextByte(), 'b');
    input.PutBack();
    EXPECT_EQ(input.NextByte(), 'b');
    EXPECT_EQ(input.NextByte(), 'c');  // the first byte of a new read
    input.PutBack();
    EXPECT_EQ(input.NextByte(), 'c');
    EXPECT_EQ(input.NextByte(), 'd');
    EXPECT_EQ(process().input.read_calls, 2U);
}

}  // namespace
