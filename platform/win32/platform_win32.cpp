// The platform seam on Windows: each function is one or two Win32 calls.

#include <windows.h>

#include "platform/error_numbers.h"
#include "platform/module_file_name.h"
#include "platform/platform.h"

namespace platform {
namespace {

// The code of the exception record that describes a failure of this program
// to the system's unhandled-exception filter. Bit 29 marks it as an
// application's own code, so it cannot be taken for one of the system's.
constexpr DWORD kFailureExceptionCode = 0xE0D1F001;

constexpr ErrorCode kGenFailure = error_numbers::kGenFailure;
static_assert(kGenFailure == ERROR_GEN_FAILURE);

// NOLINTNEXTLINE(performance-no-int-to-ptr): the seam carries a HANDLE as an integer
HANDLE Win32Handle(Handle handle) { return reinterpret_cast<HANDLE>(handle.value); }

ErrorCode LastError() {
    const DWORD error = GetLastError();
    return error != 0 ? error : kGenFailure;
}

DWORD ClampedSize(std::size_t size) {
    return size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
}

// The program's own top-level filter. The system's default one may show an
// error-reporting dialog, write a dump or start a debugger; this one only
// lets the handler go on, which for this program means: make the report.
LONG WINAPI LetTheReportBeMade(EXCEPTION_POINTERS* /*exception*/) {
    return EXCEPTION_EXECUTE_HANDLER;
}

// The console's code pages as the program found them; 0 where there was no
// console, and so nothing to put back. Set once, before the console event
// handler that reads them is installed.
UINT g_found_input_code_page = 0;
UINT g_found_output_code_page = 0;

// Ctrl+C, Ctrl+Break and the console window's closing end the process by the
// system's default action, on a thread of their own; the code pages go back
// first. FALSE hands the event on, to that default action.
BOOL WINAPI RestoreCodePagesOnConsoleEvent(DWORD /*event*/) {
    RestoreConsoleCodePages();
    return FALSE;
}

// A full path may be as long as the system allows a path to be; a buffer that
// the module's path fills has had it cut. Only the failure report, which runs
// once, asks for it.
constexpr DWORD kLongestPath = 32767;
char g_module_path[kLongestPath + 1];

// The processor's state where the failure is reported, for the exception
// record. RtlCaptureContext gives the state of its caller's caller, and the
// x86 one finds that through its caller's frame pointer: it reads the saved
// EBP and the return address at [EBP]. Optimised code keeps no frame pointer
// and uses EBP as any other register, so called from there it reads through
// whatever EBP holds, and faults. Taking the frame's address makes the
// compiler keep this function's frame pointer: EBP then holds this frame's
// base when the context is captured. The function is never inlined, so that
// the frame is this one and the cost stays here.
[[gnu::noinline]] void CaptureContext(CONTEXT& context) {
#if defined(__i386__)
    asm volatile("" : : "r"(__builtin_frame_address(0)));
#endif
    RtlCaptureContext(&context);
}

}  // namespace

void PrepareProcess() { SetUnhandledExceptionFilter(LetTheReportBeMade); }

void SetConsoleCodePages(unsigned code_page) {
    // Without a console both give 0, and both switches fail; that changes
    // nothing for the program. The handler is in place before the switch.
    g_found_input_code_page = GetConsoleCP();
    g_found_output_code_page = GetConsoleOutputCP();
    SetConsoleCtrlHandler(RestoreCodePagesOnConsoleEvent, TRUE);
    SetConsoleCP(code_page);
    SetConsoleOutputCP(code_page);
}

void RestoreConsoleCodePages() {
    if (g_found_input_code_page != 0) SetConsoleCP(g_found_input_code_page);
    if (g_found_output_code_page != 0) SetConsoleOutputCP(g_found_output_code_page);
}

bool GetStandardHandle(StdStream stream, Handle& handle) {
    const DWORD selector = stream == StdStream::Input    ? STD_INPUT_HANDLE
                           : stream == StdStream::Output ? STD_OUTPUT_HANDLE
                                                         : STD_ERROR_HANDLE;
    const HANDLE standard = GetStdHandle(selector);
    // A process started without the stream receives NULL rather than
    // INVALID_HANDLE_VALUE; neither is a handle to use.
    if (standard == INVALID_HANDLE_VALUE || standard == nullptr) return false;
    handle = Handle{reinterpret_cast<std::intptr_t>(standard)};
    return true;
}

DeviceKind QueryDeviceKind(Handle handle) {
    switch (GetFileType(Win32Handle(handle))) {
    case FILE_TYPE_CHAR: return DeviceKind::Character;
    case FILE_TYPE_DISK: return DeviceKind::Disk;
    case FILE_TYPE_PIPE: return DeviceKind::Pipe;
    default: return DeviceKind::Unknown;
    }
}

// The console turns the bytes into characters by its output code page, which
// the program has set to 1251: they are shown as they are.
bool ShowsUtf8(Handle /*handle*/) { return false; }

void CloseHandle(Handle handle) { ::CloseHandle(Win32Handle(handle)); }

Transfer WriteSome(Handle handle, const void* bytes, std::size_t size) {
    DWORD written = 0;
    if (!WriteFile(Win32Handle(handle), bytes, ClampedSize(size), &written, nullptr)) {
        return {0, LastError()};
    }
    // A write that takes nothing and gives no reason would be retried forever.
    if (written == 0) return {0, kGenFailure};
    return {written, 0};
}

Transfer ReadSome(Handle handle, void* buffer, std::size_t size) {
    DWORD read_count = 0;
    if (!ReadFile(Win32Handle(handle), buffer, ClampedSize(size), &read_count, nullptr)) {
        return {0, LastError()};
    }
    return {read_count, 0};
}

void FindModule(const void* code_address, ModuleInfo& module) {
    module = ModuleInfo{};
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(code_address, &region, sizeof region) == 0) return;
    if (region.State != MEM_COMMIT || region.AllocationBase == nullptr) return;
    module.base = reinterpret_cast<std::uintptr_t>(region.AllocationBase);

    char* const path = g_module_path;
    const DWORD length =
        GetModuleFileNameA(static_cast<HMODULE>(region.AllocationBase), path, kLongestPath);
    if (length == 0) return;
    path[length < kLongestPath ? length : kLongestPath] = '\0';
    CopyModuleFileName(path, '\\', module.file_name);
}

void ConvertAnsiToOem(char* text) { CharToOemA(text, text); }

bool AskUnhandledExceptionFilter(const void* origin) {
    CONTEXT context{};
    CaptureContext(context);
    EXCEPTION_RECORD record{};
    record.ExceptionCode = kFailureExceptionCode;
    record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
    record.ExceptionAddress = const_cast<void*>(origin);
    EXCEPTION_POINTERS pointers{&record, &context};
    // Without a debugger the program's own filter answers, and lets the
    // report be made; under a debugger the system's answer is 0: no report.
    return UnhandledExceptionFilter(&pointers) != EXCEPTION_CONTINUE_SEARCH;
}

void ExitProcess(unsigned status) { ::ExitProcess(status); }

}  // namespace platform
