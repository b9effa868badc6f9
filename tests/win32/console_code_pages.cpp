// console_code_pages [--while-waiting] [PROGRAM]: prints the console's input
// and output code pages as "CP in=437 out=437". A console's code pages belong
// to the console, so a program run in it before or after another one sees
// what that one left, and while it runs what it set.
//
// Given a program, runs it in the same console and waits for it to end, then
// prints them again. This one takes no notice of Ctrl+C meanwhile, so that a
// Ctrl+C typed at the console ends only the program. With --while-waiting it
// also reads them as soon as the program has written to the console (for
// divide.exe, once it shows its first prompt and waits for the entry) and
// prints them after the program's end, before the others, as
// "CP while waiting in=1251 out=1251": printed at once, they would land in
// the middle of the line that the program reads.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

struct CodePages {
    UINT input = GetConsoleCP();
    UINT output = GetConsoleOutputCP();
};

void PrintCodePages(const char* when = "", CodePages pages = {}) {
    std::printf("CP %sin=%u out=%u\n", when, pages.input, pages.output);
    std::fflush(stdout);
}

// Waits until the cursor of `console` has left `start`: something has been
// written there. False after 10 s without.
bool AwaitConsoleOutput(HANDLE console, COORD start) {
    for (int tries = 0; tries < 1000; ++tries) {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!GetConsoleScreenBufferInfo(console, &info)) return false;
        if (info.dwCursorPosition.X != start.X || info.dwCursorPosition.Y != start.Y) return true;
        Sleep(10);
    }
    return false;
}

// Handled: the event goes no further in this process. Unlike ignoring Ctrl+C
// altogether, a handler is not inherited by the program started.
BOOL WINAPI TakeNoNotice(DWORD) { return TRUE; }

}  // namespace

int main(int argc, char** argv) {
    PrintCodePages();
    const bool while_waiting = argc > 1 && std::string(argv[1]) == "--while-waiting";
    if (argc < 2 + while_waiting) return 0;
    const char* program = argv[1 + while_waiting];

    const HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO before{};
    if (while_waiting && !GetConsoleScreenBufferInfo(console, &before)) {
        std::fprintf(stderr, "standard output is no console: error %lu\n", GetLastError());
        return 2;
    }
    SetConsoleCtrlHandler(TakeNoNotice, TRUE);
    std::string command = std::string("\"") + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", program, GetLastError());
        return 2;
    }
    const bool written = while_waiting && AwaitConsoleOutput(console, before.dwCursorPosition);
    const CodePages waiting;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (while_waiting) {
        if (written) {
            PrintCodePages("while waiting ", waiting);
        } else {
            std::printf("CP while waiting: the program wrote nothing\n");
        }
    }
    PrintCodePages();
    return 0;
}
