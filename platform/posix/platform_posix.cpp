// The platform seam on Linux and other POSIX systems.

#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX sigprocmask, not in <csignal>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <time.h>  // NOLINT(modernize-deprecated-headers): POSIX nanosleep, not in <ctime>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/error_numbers.h"
#include "platform/module_file_name.h"
#include "platform/platform.h"
#include "platform/posix/main_program_path.h"
#include "platform/posix/module_segments.h"
#include "platform/posix/windows_error_number.h"

namespace platform {
namespace {

int Descriptor(Handle handle) { return static_cast<int>(handle.value); }

// Makes a system call again for as long as a signal interrupts it, and gives
// what it gave then: a result, or -1 with errno.
template <typename Call>
auto RetryAfterSignal(Call call) {
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

// A stream inherited in non-blocking mode has no data yet (or no room):
// wait for it rather than call that a failure. Where poll itself is refused
// (with no descriptor allowed at all it is), a short pause stands in for
// it, so that the caller's next try comes without spinning.
void AwaitReady(int fd, short events) {
    pollfd entry{fd, events, 0};
    if (RetryAfterSignal([&] { return poll(&entry, 1, -1); }) < 0) {
        constexpr timespec kPause{0, 10'000'000};  // 10 ms, too short to notice
        nanosleep(&kPause, nullptr);
    }
}

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// One read or write (`call`) on `fd`, made again after a signal, and after
// waiting for `events` while the stream would block: gives the count it
// moved, or -1 with errno.
template <typename Call>
ssize_t TransferWhenReady(int fd, short events, Call call) {
    for (;;) {
        const ssize_t count = RetryAfterSignal(call);
        if (count >= 0 || !WouldBlock(errno)) return count;
        AwaitReady(fd, events);
    }
}

struct ModuleSearch {
    std::uintptr_t address;
    std::uintptr_t base;
    bool found;
    bool is_main_program;
    const char* name;
};

int MatchModule(dl_phdr_info* info, std::size_t /*size*/, void* data) {
    auto& search = *static_cast<ModuleSearch*>(data);
    const std::optional<std::uintptr_t> base = ModuleAddress(*info, search.address);
    if (!base) return 0;
    search.base = *base;
    search.found = true;
    // The main program comes first and has no name of its own here.
    search.is_main_program = info->dlpi_name == nullptr || info->dlpi_name[0] == '\0';
    search.name = info->dlpi_name;
    return 1;
}

// Where /proc/self/exe points, when the program's path is read from it: in
// static storage, not in the failure report's frame. Only the report asks
// for it, and the process ends after it.
char g_program_link[4096];

ssize_t ReadOwnLink(char* buffer, std::size_t size) {
    return readlink("/proc/self/exe", buffer, size);
}

// The locale that decides the character set: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty, as its name. Empty when none is set.
// Read from the variables alone, with no locale loaded.
std::string_view CharacterLocale() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return {};
}

// The codeset that a locale's name gives: language_territory.codeset@modifier,
// from its first '.' to any '@'. A name with no '.' is taken whole, since
// some systems name a locale by its codeset alone ("UTF-8").
std::string_view Codeset(std::string_view locale) {
    // remove_suffix, not substr: substr's range check would bring the
    // library's exception code into a link that optimises across files.
    if (const std::size_t at = locale.find('@'); at != std::string_view::npos) {
        locale.remove_suffix(locale.size() - at);
    }
    const std::size_t dot = locale.find('.');
    if (dot != std::string_view::npos) locale.remove_prefix(dot + 1);
    return locale;
}

bool SameLetters(std::string_view text, std::string_view lower_case) {
    if (text.size() != lower_case.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char letter = text[i];
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
        if (letter != lower_case[i]) return false;
    }
    return true;
}

}  // namespace

void PrepareProcess() {
    // A write to a pipe that nobody reads, or past the file-size limit, must
    // be a refused write that gets reported, not a silent death by signal.
    // Blocked, neither signal is ever delivered (the process ends with it
    // still pending) and the write fails with its error: one system call for
    // both, on every run.
    sigset_t write_signals;
    sigemptyset(&write_signals);
    sigaddset(&write_signals, SIGPIPE);
    sigaddset(&write_signals, SIGXFSZ);
    sigprocmask(SIG_BLOCK, &write_signals, nullptr);
}

void SetConsoleCodePages(unsigned /*code_page*/) {}

void RestoreConsoleCodePages() {}

bool GetStandardHandle(StdStream stream, Handle& handle) {
    const int fd = stream == StdStream::Input    ? STDIN_FILENO
                   : stream == StdStream::Output ? STDOUT_FILENO
                                                 : STDERR_FILENO;
    // Only a closed standard input needs a look of its own: its first read
    // could not tell it from one open for writing only. Standard output's
    // first use asks its device type, which finds a closed one as well, and
    // a report to a closed standard error has nowhere to go either way.
    if (stream == StdStream::Input && fcntl(fd, F_GETFD) < 0) return false;
    handle = Handle{fd};
    return true;
}

DeviceKind QueryDeviceKind(Handle handle) {
    struct stat status {};
    if (fstat(Descriptor(handle), &status) != 0) return DeviceKind::Unknown;
    if (S_ISCHR(status.st_mode)) return DeviceKind::Character;
    if (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode) || S_ISDIR(status.st_mode)) {
        return DeviceKind::Disk;
    }
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return DeviceKind::Pipe;
    return DeviceKind::Unknown;
}

bool ShowsUtf8(Handle handle) {
    if (isatty(Descriptor(handle)) == 0) return false;
    // No locale at all, or the C locale by either name, is what a new
    // container or a bare ssh session has, and says nothing of the terminal,
    // whose emulator shows UTF-8 nearly everywhere: only a locale that names
    // another codeset gets the Windows-1251 bytes.
    const std::string_view locale = CharacterLocale();
    if (locale.empty() || locale == "C" || locale == "POSIX") return true;
    const std::string_view codeset = Codeset(locale);
    return SameLetters(codeset, "utf-8") || SameLetters(codeset, "utf8");
}

void CloseHandle(Handle handle) { close(Descriptor(handle)); }

Transfer WriteSome(Handle handle, const void* bytes, std::size_t size) {
    const int fd = Descriptor(handle);
    const ssize_t written = TransferWhenReady(fd, POLLOUT, [&] { return write(fd, bytes, size); });
    if (written > 0) return {static_cast<std::size_t>(written), 0};
    // A write that takes nothing and gives no reason would be retried forever.
    if (written == 0) return {0, error_numbers::kGenFailure};
    return {0, WindowsErrorNumber(errno)};
}

Transfer ReadSome(Handle handle, void* buffer, std::size_t size) {
    const int fd = Descriptor(handle);
    const ssize_t read_count =
        TransferWhenReady(fd, POLLIN, [&] { return read(fd, buffer, size); });
    if (read_count >= 0) return {static_cast<std::size_t>(read_count), 0};
    return {0, WindowsErrorNumber(errno)};
}

void FindModule(const void* code_address, ModuleInfo& module) {
    module = ModuleInfo{};
    ModuleSearch search{reinterpret_cast<std::uintptr_t>(code_address), 0, false, false, nullptr};
    dl_iterate_phdr(MatchModule, &search);
    if (!search.found) return;
    module.base = search.base;
    const char* path = search.name;
    if (search.is_main_program) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): getauxval's value is the path's address
        const auto* started_as = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        path = MainProgramPath(started_as, ReadOwnLink, g_program_link, sizeof g_program_link);
    }
    CopyModuleFileName(path, '/', module.file_name);
}

void ConvertAnsiToOem(char* /*text*/) {}

bool AskUnhandledExceptionFilter(const void* /*origin*/) { return true; }

void ExitProcess(unsigned status) { _exit(static_cast<int>(status)); }

}  // namespace platform
