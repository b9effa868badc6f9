#include "dialogue/std_output.h"

#include <string>
#include <vector>

#include "fake_process_test.h"

namespace {

using platform::DeviceKind;

using StdOutputTest = FakeProcessTest;

TEST_F(StdOutputTest, ConsoleDeliversEachTextInOneWrite) {
    process().output.kind = DeviceKind::Character;
    StdOutput output;
    output.WriteText("prompt= ");
    output.WriteLine("line");
    EXPECT_EQ(process().output.writes, (std::vector<std::string>{"prompt= ", "line\r\n"}));
    output.DeliverHeldOutput();
    EXPECT_EQ(process().output.writes.size(), 2u);  // nothing was left to deliver
}

TEST_F(StdOutputTest, FilesAndPipesHoldEverythingUntilDelivery) {
    for (const DeviceKind kind : {DeviceKind::Disk, DeviceKind::Pipe}) {
        fake::State() = {};
        process().output.kind = kind;
        StdOutput output;
        output.WriteText("a= ");
        output.WriteText("b= ");
        output.WriteLine("result");
        EXPECT_TRUE(process().output.writes.empty());
        output.DeliverHeldOutput();
        EXPECT_EQ(process().output.writes, (std::vector<std::string>{"a= b= result\r\n"}));
    }
}

TEST_F(StdOutputTest, Delivers128BytesAsSoonAsTheyHaveGathered) {
    StdOutput output;
    output.WriteText(std::string(100, 'a'));
    output.WriteText(std::string(27, 'b'));
    EXPECT_TRUE(process().output.writes.empty());  // 127 bytes wait
    output.WriteLine(std::string(200, 'c'));
    // One more byte completes the first 128, the next 128 go out whole, and
    // the last 71 wait with the line end.
    ASSERT_EQ(process().output.writes.size(), 2u);
    EXPECT_EQ(process().output.writes[0], std::string(100, 'a') + std::string(27, 'b') + "c");
    EXPECT_EQ(process().output.writes[1], std::string(128, 'c'));
    output.DeliverHeldOutput();
    EXPECT_EQ(process().output.writes[2], std::string(71, 'c') + "\r\n");
}

TEST_F(StdOutputTest, ALineEndCanCompleteTheHeldBytes) {
    StdOutput output;
    output.WriteLine(std::string(127, 'x'));
    ASSERT_EQ(process().output.writes.size(), 1u);
    EXPECT_EQ(process().output.writes[0], std::string(127, 'x') + "\r");
    output.DeliverHeldOutput();
    EXPECT_EQ(process().output.writes[1], "\n");
}

TEST_F(StdOutputTest, ShortWritesAreContinuedUntilEveryByteIsDelivered) {
    process().output.answers = {{3}, {1}, {5}};
    StdOutput output;
    output.WriteLine("0123456789");
    output.DeliverHeldOutput();
    EXPECT_EQ(process().output.Written(), "0123456789\r\n");
    EXPECT_EQ(process().output.writes.size(), 4u);
    EXPECT_EQ(PendingIoError, 0);
}

TEST_F(StdOutputTest, RefusedWriteLeavesItsCodeAndDiscardsWhatWasHeld) {
    process().output.answers = {{SIZE_MAX, 112}};
    StdOutput output;
    output.WriteText("held");
    output.DeliverHeldOutput();
    EXPECT_EQ(PendingIoError, 112);
    output.DeliverHeldOutput();
    EXPECT_TRUE(process().output.writes.empty());  // the bytes are gone, not retried
}

TEST_F(StdOutputTest, RefusedWriteInTheMiddleDropsTheRestOfTheText) {
    process().output.answers = {{SIZE_MAX, 232}};
    StdOutput output;
    output.WriteLine(std::string(300, 'z'));
    EXPECT_EQ(PendingIoError, 232);
    output.DeliverHeldOutput();
    EXPECT_TRUE(process().output.writes.empty());
}

TEST_F(StdOutputTest, RefusalPartWayThroughAShortWriteKeepsWhatWentOut) {
    process().output.kind = DeviceKind::Character;
    process().output.answers = {{2}, {SIZE_MAX, 5}};
    StdOutput output;
    output.WriteText("abcd");
    EXPECT_EQ(PendingIoError, 5);
    EXPECT_EQ(process().output.Written(), "ab");
    PendingIoError = 0;
    output.WriteText("ef");
    EXPECT_EQ(process().output.Written(), "abef");
}

TEST_F(StdOutputTest, MissingStandardOutputGives105AndIsTriedAgain) {
    process().output.present = false;
    StdOutput output;
    output.WriteText("lost");
    EXPECT_EQ(PendingIoError, 105);
    output.DeliverHeldOutput();  // never set up: nothing to deliver

    process().output.present = true;
    PendingIoError = 0;
    output.WriteLine("kept");
    output.DeliverHeldOutput();
    EXPECT_EQ(process().output.Written(), "kept\r\n");
    EXPECT_EQ(PendingIoError, 0);
}

TEST_F(StdOutputTest, UnknownDeviceIsClosedAndGives105) {
    process().output.kind = DeviceKind::Unknown;
    StdOutput output;
    output.WriteText("lost");
    EXPECT_EQ(PendingIoError, 105);
    EXPECT_TRUE(process().output.closed);
    EXPECT_TRUE(process().output.writes.empty());
}

}  // namespace
