#pragma once

#include <cstddef>
#include <cstdint>

// The program's one seam to its operating system. Each platform implements
// these functions in a file of its own (platform/posix, platform/win32); the
// build links exactly one of them, and the unit tests link a fake in its place.
//
// Error numbers crossing this seam are Windows system error numbers on every
// platform, so that a given failure gives the same report everywhere.
namespace platform {

// An open standard stream: a file descriptor on POSIX, a HANDLE on Windows.
struct Handle {
    std::intptr_t value;
};

enum class StdStream { Input, Output, Error };

enum class DeviceKind { Character, Disk, Pipe, Unknown };

using ErrorCode = std::uint32_t;

// The outcome of one read or write: how many bytes moved, or why none did.
struct Transfer {
    std::size_t count;
    ErrorCode error;  // 0 when the call succeeded
};

// Where a code address lives: the start of its module and the module's file
// name, without any directory.
struct ModuleInfo {
    static constexpr std::size_t kMaxFileName = 260;
    std::uintptr_t base;
    char file_name[kMaxFileName + 1];
};

/// Once at start, before anything else runs.
void PrepareProcess();

/// Switches the console's input and output code pages; no result, no effect
/// where there is no console or no code page. The code pages it found are
/// remembered for RestoreConsoleCodePages, and put back by themselves should
/// the console end the process (Ctrl+C, Ctrl+Break, its window closed).
void SetConsoleCodePages(unsigned code_page);

/// Puts back the code pages that SetConsoleCodePages found; nothing where it
/// found none. A console is shared: what a program leaves in it stays for
/// whatever runs in it next.
void RestoreConsoleCodePages();

/// The process's standard stream, or false when it has none.
bool GetStandardHandle(StdStream stream, Handle& handle);

/// What kind of device stands behind an open handle.
DeviceKind QueryDeviceKind(Handle handle);

/// Whether a character device is a terminal that shows text in UTF-8, where
/// the Windows-1251 bytes of the program's texts would not read as letters.
/// False on Windows: there the console shows them itself, in code page 1251.
bool ShowsUtf8(Handle handle);

void CloseHandle(Handle handle);

/// One write of `size` > 0 bytes: either some of them are accepted
/// (count >= 1, error 0) or the write is refused (count 0, error != 0).
Transfer WriteSome(Handle handle, const void* bytes, std::size_t size);

/// One read of at most `size` > 0 bytes; count 0 with error 0 is end of input.
Transfer ReadSome(Handle handle, void* buffer, std::size_t size);

/// Fills `module` with the module that holds `code_address`: base 0 and an
/// empty name when none does. (The failure report passes storage of its own,
/// so that no frame of it holds the name.)
void FindModule(const void* code_address, ModuleInfo& module);

/// Converts a zero-terminated text, in place, from the system's ANSI code page
/// to its OEM code page.
void ConvertAnsiToOem(char* text);

/// Gives the system's unhandled-exception filter its say about an error that
/// arose at `origin`. False means: no report is to be made.
bool AskUnhandledExceptionFilter(const void* origin);

[[noreturn]] void ExitProcess(unsigned status);

}  // namespace platform
