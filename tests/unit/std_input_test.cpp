#include "console/std_input.h"

#include <string>

#include "fake_process_test.h"

namespace {

using StdInputTest = FakeProcessTest;

constexpr int kEnd = StdInput::kEndOfInput;

// Every byte up to the end of input, with the code pending at the end.
std::string Drain(StdInput& input) {
    std::string bytes;
    for (int byte = input.NextByte(); byte != kEnd; byte = input.NextByte()) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

TEST_F(StdInputTest, HandsOutTheBytesOfSuccessiveReadsInOrder) {
    process().input.reads = {{"12"}, {"3\r\n"}, {"\xFF\x01"}};
    StdInput input;
    EXPECT_EQ(Drain(input), "123\r\n\xFF\x01");
    EXPECT_EQ(PendingIoError, 0);
}

TEST_F(StdInputTest, ReadsAtMost128BytesAtATime) {
    process().input.reads = {{std::string(300, '7')}};
    StdInput input;
    EXPECT_EQ(Drain(input), std::string(300, '7'));
    EXPECT_EQ(process().input.read_calls, 4u);  // 128 + 128 + 44 + end
}

TEST_F(StdInputTest, EndOfInputStaysEnded) {
    process().input.reads = {{"1"}, {""}, {"2"}};  // bytes after an empty read are never read
    StdInput input;
    EXPECT_EQ(Drain(input), "1");
    EXPECT_EQ(input.NextByte(), kEnd);
    EXPECT_EQ(process().input.read_calls, 2u);
}

TEST_F(StdInputTest, Byte26EndsInputAndIsNeverHandedOut) {
    process().input.reads = {{"4\x1A" "5\n"}};
    StdInput input;
    EXPECT_EQ(Drain(input), "4");
    EXPECT_EQ(input.NextByte(), kEnd);
    EXPECT_EQ(PendingIoError, 0);
}

TEST_F(StdInputTest, BrokenPipeIsEndOfInputWithoutACode) {
    process().input.reads = {{"9"}, {"", 109}, {"8"}};
    StdInput input;
    EXPECT_EQ(Drain(input), "9");
    EXPECT_EQ(input.NextByte(), kEnd);
    EXPECT_EQ(PendingIoError, 0);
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
    EXPECT_EQ(process().input.read_calls, 0u);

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
    EXPECT_EQ(process().input.read_calls, 2u);
}

}  // namespace
