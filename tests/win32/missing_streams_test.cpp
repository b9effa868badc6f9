// Runs divide.exe as a Windows parent can start it: with a standard stream
// that is no handle at all (NULL), or a named pipe in non-blocking mode,
// which a POSIX parent cannot hand over. The path of divide.exe is the first
// argument.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dialogue/texts.h"
#include "tests/harness/gtest_skips.h"

namespace {

std::string g_program;

const std::string kPromptA(texts::PromptA);
const std::string kPromptB(texts::PromptB);

// A path as the build gives it; under wine a POSIX path names drive Z:.
std::string WindowsPath(std::string path) {
    if (!path.empty() && path[0] == '/') path.insert(0, "Z:");
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
};

Pipe MakePipe() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Pipe pipe;
    EXPECT_TRUE(CreatePipe(&pipe.read, &pipe.write, &inherit, 0));
    return pipe;
}

std::string ReadAll(HANDLE handle) {
    std::string all;
    char buffer[512];
    DWORD count = 0;
    while (ReadFile(handle, buffer, sizeof buffer, &count, nullptr) && count != 0) {
        all.append(buffer, count);
    }
    return all;
}

struct Outcome {
    bool ended = false;  // within kTimeLimit; ended by this test otherwise
    DWORD status = 0;
    std::string out;
    std::string err;
};

// How long a run may take before the test ends it, in milliseconds.
constexpr DWORD kTimeLimit = 10'000;

enum Streams : unsigned { kInput = 1, kOutput = 2, kError = 4, kAll = 7 };

// Runs the program with `input` on standard input; the streams not named in
// `present` are NULL, or `stand_in` when one is given.
Outcome RunProgram(const std::string& input, unsigned present, HANDLE stand_in = nullptr) {
    Pipe in = MakePipe();
    Pipe out = MakePipe();
    Pipe err = MakePipe();
    // The parent's own ends are not inherited.
    SetHandleInformation(in.write, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(out.read, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(err.read, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = (present & kInput) != 0 ? in.read : stand_in;
    startup.hStdOutput = (present & kOutput) != 0 ? out.write : stand_in;
    startup.hStdError = (present & kError) != 0 ? err.write : stand_in;

    std::string command(1, '"');
    command.append(WindowsPath(g_program)).push_back('"');
    PROCESS_INFORMATION process{};
    Outcome outcome;
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    EXPECT_TRUE(started) << "CreateProcess failed with " << GetLastError();
    CloseHandle(in.read);
    CloseHandle(out.write);
    CloseHandle(err.write);
    if (started) {
        DWORD written = 0;
        if (!input.empty()) {
            WriteFile(in.write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
        }
        CloseHandle(in.write);
        // Its output is far smaller than a pipe holds: it can end unread.
        outcome.ended = WaitForSingleObject(process.hProcess, kTimeLimit) == WAIT_OBJECT_0;
        if (!outcome.ended) TerminateProcess(process.hProcess, 99);
        outcome.out = ReadAll(out.read);
        outcome.err = ReadAll(err.read);
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &outcome.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    } else {
        CloseHandle(in.write);
    }
    CloseHandle(out.read);
    CloseHandle(err.read);
    return outcome;
}

// The report's first line up to the origin, and its message line.
void ExpectReport(const Outcome& outcome, const std::string& message) {
    EXPECT_TRUE(outcome.ended) << "still running after " << kTimeLimit << " ms";
    EXPECT_EQ(outcome.status, 1U);
    const std::string head = "Exception EInOutError in module divide.exe at ";
    ASSERT_EQ(outcome.err.substr(0, head.size()), head) << outcome.err;
    EXPECT_EQ(outcome.err.substr(head.size() + 8), ".\r\n" + message + ".\r\n\r\n");
}

TEST(MissingStreams, AllStreamsPresentForComparison) {
    const Outcome outcome = RunProgram("100\n7\n\n", kAll);
    EXPECT_EQ(outcome.status, 0U);
    EXPECT_EQ(outcome.out.substr(0, kPromptA.size() + kPromptB.size()), kPromptA + kPromptB);
    EXPECT_EQ(outcome.err, "");
}

TEST(MissingStreams, NoStandardInputIsError104) {
    const Outcome outcome = RunProgram("", kOutput | kError);
    EXPECT_EQ(outcome.out, kPromptA);
    ExpectReport(outcome, "I/O error 104");
}

TEST(MissingStreams, NoStandardOutputIsError105) {
    const Outcome outcome = RunProgram("100\n7\n\n", kInput | kError);
    ExpectReport(outcome, "I/O error 105");
}

TEST(MissingStreams, AStandardOutputOfUnknownTypeIsError105) {
    // An event is a handle, but of no device type at all.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE event = CreateEventA(&inherit, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(GetFileType(event), static_cast<DWORD>(FILE_TYPE_UNKNOWN));
    const Outcome outcome = RunProgram("100\n7\n\n", kInput | kError, event);
    CloseHandle(event);
    ExpectReport(outcome, "I/O error 105");
}

TEST(MissingStreams, NoStandardErrorLeavesTheStatusAt1) {
    const Outcome failing = RunProgram("x\n", kInput | kOutput);
    EXPECT_EQ(failing.status, 1U);
    EXPECT_EQ(failing.out, kPromptA);
    const Outcome normal = RunProgram("100\n7\n\n", kInput | kOutput);
    EXPECT_EQ(normal.status, 0U);
}

// The client end of a byte-mode named pipe in non-blocking mode, with a
// buffer of `size` bytes, that nobody reads: once the buffer is full, a
// write to it succeeds and takes nothing.
struct UnreadNonBlockingPipe {
    HANDLE server = INVALID_HANDLE_VALUE;
    HANDLE client = INVALID_HANDLE_VALUE;

    explicit UnreadNonBlockingPipe(DWORD size) {
        const std::string name = R"(\\.\pipe\divide-test-)" +
                                 std::to_string(GetCurrentProcessId()) + "-" + std::to_string(size);
        server = CreateNamedPipeA(name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                  size, size, 0, nullptr);
        EXPECT_NE(server, INVALID_HANDLE_VALUE) << "CreateNamedPipe: " << GetLastError();
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        client = CreateFileA(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, &inherit,
                             OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(client, INVALID_HANDLE_VALUE) << "CreateFile: " << GetLastError();
        DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
        EXPECT_TRUE(SetNamedPipeHandleState(client, &mode, nullptr, nullptr))
            << "SetNamedPipeHandleState: " << GetLastError();
    }
    ~UnreadNonBlockingPipe() {
        CloseHandle(client);
        CloseHandle(server);
    }
};

TEST(NonBlockingPipe, AFullOneThatNobodyReadsIsError31NotAHang) {
    // The program's output goes out whole at the end; a write that takes
    // nothing is no progress, and must end the run with a report.
    for (const DWORD size : {1U, 16U}) {
        SCOPED_TRACE("buffer of " + std::to_string(size) + " bytes");
        UnreadNonBlockingPipe pipe(size);
        ASSERT_EQ(GetFileType(pipe.client), static_cast<DWORD>(FILE_TYPE_PIPE));
        const Outcome outcome = RunProgram("100\n7\n\n", kInput | kError, pipe.client);
        ExpectReport(outcome, "I/O error 31");
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    skips::PrintSkips();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PATH-OF-DIVIDE.EXE\n", argv[0]);
        return 2;
    }
    g_program = argv[1];
    return RUN_ALL_TESTS();
}
