// console_code_pages [PROGRAM]: prints the console's input and output code
// pages as "CP in=437 out=437". A console's code pages belong to the console,
// so a program run in it before or after another one sees what that one left.
//
// Given a program, runs it in the same console and waits for it to end, then
// prints them again. This one takes no notice of Ctrl+C meanwhile, so that a
// Ctrl+C typed at the console ends only the program.

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

void PrintCodePages() {
    std::printf("CP in=%u out=%u\n", GetConsoleCP(), GetConsoleOutputCP());
    std::fflush(stdout);
}

// Handled: the event goes no further in this process. Unlike ignoring Ctrl+C
// altogether, a handler is not inherited by the program started.
BOOL WINAPI TakeNoNotice(DWORD) { return TRUE; }

}  // namespace

int main(int argc, char** argv) {
    PrintCodePages();
    if (argc < 2) return 0;

    SetConsoleCtrlHandler(TakeNoNotice, TRUE);
    std::string command = std::string("\"") + argv[1] + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "cannot start %s: error %lu\n", argv[1], GetLastError());
        return 2;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    PrintCodePages();
    return 0;
}
