/*
 * Drives StdOutput against a fake process whose output records the writes it takes, and checks how
 * texts become writes. A character device gets its text at once, while files and pipes are held
 * back until 128 bytes gather or DeliverHeldOutput() is called. Failures surface through the
 * global PendingIoError rather than a return value. The fake process is shared state too, so tests
 * that loop over cases reset it before each one, then set the device and its answers before the
 * first write.
 */
#include "console/std_output.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/pending_io_error.h"
#include "dialogue/texts.h"
#include "fake_process_test.h"
#include "tests/harness/gtest_skips.h"

namespace {

using platform::DeviceKind;

using StdOutputTest = FakeProcessTest;

// A u8 literal is made of char8_t, which std::string does not accept directly; the bytes are
// copied over unchanged.
std::string Utf8(std::u8string_view text) { return {text.begin(), text.end()}; }

TEST_F(StdOutputTest, ConsoleDeliversEachTextInOneWrite) {
    process().output.kind = DeviceKind::Character;
    StdOutput output;
    output.WriteText("prompt= ");
    output.WriteLine("line");
    // The line end travels in the same write as its text, not in one of its own.
    EXPECT_EQ(process().output.writes, (std::vector<std::string>{"prompt= ", "line\r\n"}));
    output.DeliverHeldOutput();
    EXPECT_EQ(process().output.writes.size(), 2U);  // nothing was left to deliver
}

TEST_F(StdOutputTest, FilesAndPipesHoldEverythingUntilDelivery) {
    for (const DeviceKind kind : {DeviceKind::Disk, DeviceKind::Pipe}) {
        // Without the reset, the write recorded for the disk would still be there when the pipe
        // expects none.
        fake::ResetProcess();
        process().output.kind = kind;
        StdOutput output;
        output.WriteText("a= ");
        output.WriteText("b= ");
        output.WriteLine("result");
        EXPECT_TRUE(process().output.writes.empty());
        output.DeliverHeldOutput();
        // The three calls gather 3 + 3 + 8 = 14 bytes, well short of 128, so only the delivery
        // writes them.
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
    ASSERT_EQ(process().output.writes.size(), 2U);
    EXPECT_EQ(process().output.writes[0], std::string(100, 'a') + std::string(27, 'b') + "c");
    EXPECT_EQ(process().output.writes[1], std::string(128, 'c'));
    output.DeliverHeldOutput();
    EXPECT_EQ(process().output.writes[2], std::string(71, 'c') + "\r\n");
}

TEST_F(StdOutputTest, ALineEndCanCompleteTheHeldBytes) {
    StdOutput output;
    output.WriteLine(std::string(127, 'x'));
    ASSERT_EQ(process().output.writes.size(), 1U);
    // 127 bytes and the carriage return make 128, so the block goes out between the two bytes of
    // the line end and the line feed waits for the next delivery.
    EXPECT_EQ(process().output.writes[0], std::string(127, 'x') + "\r");
    output.DeliverHeldOutput();
    EXPECT_EQ(process().output.writes[1], "\n");
}

TEST_F(StdOutputTest, ShortWritesAreContinuedUntilEveryByteIsDelivered) {
    // A case to a row or two: clang-format would give each field a line of its own.
    // clang-format off
    const struct {
        const char* why;
        // How many bytes each successive write takes; once these run out, a write takes all it is
        // given, as the second case shows.
        std::deque<fake::WriteAnswer> answers;
        // The bytes taken by each write, not those offered: the first case offers all 12 and
        // records "012".
        std::vector<std::string> writes;
    } cases[] = {
        {"parts of several sizes", {fake::Takes(3), fake::Takes(1), fake::Takes(5)},
         {"012", "3", "45678", "9\r\n"}},
        {"one byte, then the rest", {fake::Takes(1)}, {"0", "123456789\r\n"}},
        {"one byte at a time", std::deque<fake::WriteAnswer>(12, fake::Takes(1)),
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\r", "\n"}},
        {"all but the last byte", {fake::Takes(11)}, {"0123456789\r", "\n"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fake::ResetProcess();
        process().output.answers = c.answers;
        StdOutput output;
        output.WriteLine("0123456789");
        output.DeliverHeldOutput();
        EXPECT_EQ(process().output.writes, c.writes);
        // A short write counts as progress, not as an error.
        EXPECT_EQ(PendingIoError, 0);
    }
}

struct RefusalCase {
    const char* why;
    DeviceKind kind;
    // One refusal per case, always the last answer, so any write after it would succeed and be
    // seen.
    std::deque<fake::WriteAnswer> answers;
    std::string text;  // written as a line when `line` is set
    bool line;
    std::int32_t code;
    std::string delivered;  // what reached the stream before the refusal
};

// A refused write leaves its code and discards what was held: nothing of it
// is written later, yet standard output stays usable for what comes after.
TEST_F(StdOutputTest, ARefusedWriteLeavesItsCodeAndDiscardsWhatWasHeld) {
    // A case to a row or two: clang-format would give each field a line of its own.
    // clang-format off
    const std::vector<RefusalCase> cases = {
        {"the delivery of held output", DeviceKind::Disk, {fake::kDiskFull}, "held", false, 112,
         ""},
        {"128 bytes gathered in the middle of a text: the rest is dropped", DeviceKind::Pipe,
         {fake::kNoReader}, std::string(300, 'z'), true, 232, ""},
        {"a console text part way through a short write", DeviceKind::Character,
         {fake::Takes(2), fake::kAccessDenied}, "abcd", false, 5, "ab"},
    };
    // clang-format on
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.why);
        fake::ResetProcess();
        process().output.kind = c.kind;
        process().output.answers = c.answers;
        StdOutput output;
        // For the 300 bytes the refusal comes inside this call, at the first 128; the other 172
        // and the line end must not follow. In the disk case the text only waits here and is
        // refused at the delivery below.
        c.line ? output.WriteLine(c.text) : output.WriteText(c.text);
        output.DeliverHeldOutput();
        EXPECT_EQ(PendingIoError, c.code);
        EXPECT_EQ(process().output.Written(), c.delivered);
        // The answers are used up by now, so a retry would be taken in full and show up in
        // Written().
        output.DeliverHeldOutput();
        EXPECT_EQ(process().output.Written(), c.delivered);  // nothing retried

        // Cleared by hand, so that the last check sees only what the later write leaves behind.
        PendingIoError = 0;
        output.WriteText("ef");
        output.DeliverHeldOutput();
        // In the console case this is "abef": the "cd" cut off by the refusal is gone for good.
        EXPECT_EQ(process().output.Written(), c.delivered + "ef");
        EXPECT_EQ(PendingIoError, 0);
    }
}

TEST_F(StdOutputTest, NoStreamOrAnUnknownDeviceGives105AndWritesNothing) {
    const struct {
        const char* why;
        bool present;
        DeviceKind kind;
        bool closed;  // a handle of unknown type is closed at once
    } cases[] = {
        {"no standard output", false, DeviceKind::Pipe, false},
        {"a device of unknown type", true, DeviceKind::Unknown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        fake::ResetProcess();
        process().output.present = c.present;
        process().output.kind = c.kind;
        StdOutput output;
        output.WriteText("lost");
        // The code is there right after the write, though a pipe would have held the text: set-up
        // fails before anything is held.
        EXPECT_EQ(PendingIoError, 105);
        output.DeliverHeldOutput();  // never set up: nothing to deliver
        EXPECT_TRUE(process().output.writes.empty());
        EXPECT_EQ(process().output.closed, c.closed);
    }
}

TEST_F(StdOutputTest, AMissingStandardOutputIsTriedAgainAtTheNextWrite) {
    process().output.present = false;
    StdOutput output;
    output.WriteText("lost");
    EXPECT_EQ(PendingIoError, 105);

    // The same object is used again: a failed set-up is not remembered, and the text lost with it
    // does not turn up before "kept".
    process().output.present = true;
    PendingIoError = 0;
    output.WriteLine("kept");
    output.DeliverHeldOutput();
    EXPECT_EQ(process().output.Written(), "kept\r\n");
    EXPECT_EQ(PendingIoError, 0);
}

TEST_F(StdOutputTest, TerminalShowingUtf8GetsEachTextInUtf8InOneWrite) {
    if (!kUtf8Terminals) GTEST_SKIP() << skips::kPosixOnly << ": a Windows build writes no UTF-8";
    process().output.kind = DeviceKind::Character;
    process().output.shows_utf8 = true;
    StdOutput output;
    output.WriteText(texts::PromptA);
    output.WriteLine(texts::RefusalText);
    // The texts are stored in Windows-1251, so equality with the UTF-8 literals proves the
    // conversion; no delivery call is needed on a terminal.
    EXPECT_EQ(process().output.writes,
              (std::vector<std::string>{Utf8(u8"Введите число А= "),
                                        Utf8(u8"А должно быть больше В\r\n")}));
    EXPECT_EQ(process().output.utf8_questions, 1U);  // asked once, at set-up
}

TEST_F(StdOutputTest, EverythingButAUtf8TerminalGetsTheBytesAsTheyAre) {
    const struct {
        DeviceKind kind;
        bool shows_utf8;
        // How often the output may be asked whether it shows UTF-8; a build without the conversion
        // has no reason to ask.
        std::size_t questions;
        const char* why;
    } cases[] = {
        {DeviceKind::Character, false, kUtf8Terminals ? 1U : 0U,
         "a terminal in another character set, or /dev/null"},
        {DeviceKind::Disk, true, 0, "a file is never asked about, whatever the answer"},
        {DeviceKind::Pipe, true, 0, "a pipe is never asked about either"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.why);
        fake::ResetProcess();
        process().output.kind = row.kind;
        process().output.shows_utf8 = row.shows_utf8;
        StdOutput output;
        output.WriteText(texts::PromptA);
        output.WriteLine(texts::ResultPrefix);
        output.DeliverHeldOutput();
        // Compared as joined bytes, since the terminal gets two writes where the file and the pipe
        // get one.
        EXPECT_EQ(process().output.Written(),
                  std::string(texts::PromptA) + std::string(texts::ResultPrefix) + "\r\n");
        EXPECT_EQ(process().output.utf8_questions, row.questions);
    }
}

// The counterpart of the UTF-8 terminal tests: in a given build either this one is skipped or they
// are.
TEST_F(StdOutputTest, WindowsConsoleGetsTheBytesAsTheyAreWhateverItShows) {
    if (kUtf8Terminals)
        GTEST_SKIP() << skips::kWindowsOnly << ": only a Windows build leaves the conversion out";
    process().output.kind = DeviceKind::Character;
    process().output.shows_utf8 = true;
    StdOutput output;
    output.WriteLine(texts::RefusalText);
    EXPECT_EQ(process().output.Written(), std::string(texts::RefusalText) + "\r\n");
    EXPECT_EQ(process().output.utf8_questions, 0U);
}

TEST_F(StdOutputTest, Utf8DeliveryOf128HeldBytesTakesThreeTimesTheRoom) {
    if (!kUtf8Terminals) GTEST_SKIP() << skips::kPosixOnly << ": a Windows build writes no UTF-8";
    // Each \xB9 (№) is three bytes in UTF-8: the first 128 held bytes go out
    // as 384 bytes in one write, the rest with the line end in another.
    process().output.kind = DeviceKind::Character;
    process().output.shows_utf8 = true;
    StdOutput output;
    // The 128-byte limit counts bytes before conversion and applies to terminals too, so a longer
    // text is split: 130 characters and the line end are 132 bytes, sent as 128 and 4.
    output.WriteLine(std::string(130, '\xB9'));
    std::string three_128;
    for (int i = 0; i < 128; ++i) three_128 += Utf8(u8"№");
    EXPECT_EQ(process().output.writes, (std::vector<std::string>{three_128, Utf8(u8"№№\r\n")}));
}

TEST_F(StdOutputTest, Utf8TextCutByShortWritesIsContinuedWhole) {
    if (!kUtf8Terminals) GTEST_SKIP() << skips::kPosixOnly << ": a Windows build writes no UTF-8";
    // The first write takes half of the first character.
    process().output.kind = DeviceKind::Character;
    process().output.shows_utf8 = true;
    // The second write takes the other half of the first letter, the whole second letter and half
    // of the third. The position must therefore be kept in converted bytes, as no source byte
    // matches the cut.
    process().output.answers = {fake::Takes(1), fake::Takes(4)};
    StdOutput output;
    output.WriteText(texts::PromptB);
    EXPECT_EQ(process().output.Written(), Utf8(u8"Введите число В= "));
    // Two short writes, then one for all that remains.
    EXPECT_EQ(process().output.writes.size(), 3U);
    EXPECT_EQ(PendingIoError, 0);
}

}  // namespace
