#include "failure/report_failure.h"

#include <cstdint>

#include "console/std_output.h"
#include "failure/check_io.h"
#include "failure/errors.h"
#include "failure/report_text.h"
#include "platform/platform.h"
#include "platform/write_all.h"

namespace {

constexpr unsigned kFailureStatus = 1;

// The report's parts live in static storage, not in a frame: a failure may
// come with little stack left, and the report must need hardly more of it
// than the dialogue does. The process ends inside ReportFailure, and a
// failure of its own delivery reports in its place and never comes back, so
// the parts are never needed twice at once.
platform::ModuleInfo g_module;
ReportText g_text;

[[noreturn]] void WriteReport(const ReportText& text) {
    platform::Handle error_stream{};
    if (platform::GetStandardHandle(platform::StdStream::Error, error_stream)) {
        // A report that cannot be written has nowhere else to go: both results
        // are ignored, and the exit status tells the failure all the same.
        platform::WriteAll(error_stream, text.bytes, text.length);
        platform::WriteAll(error_stream, "\r\n", 2);
    }
    platform::ExitProcess(kFailureStatus);
}

}  // namespace

void ReportFailure(const Exception& error) {
    if (!platform::AskUnhandledExceptionFilter(error.Origin())) {
        platform::RestoreConsoleCodePages();
        platform::ExitProcess(kFailureStatus);
    }
    platform::FindModule(error.Origin(), g_module);
    const auto offset = static_cast<std::uint32_t>(
        reinterpret_cast<std::uintptr_t>(error.Origin()) - g_module.base);
    ComposeReport(error, g_module.file_name, offset, g_text);

    // The dialogue's output goes out ahead of the report. When that delivery
    // is refused, the check reports its failure in place of this one; nothing
    // is held any more by then, so that happens at most once.
    DeliverHeldOutput();
    CheckIo();

    // The report goes out in the system's OEM code page, the one a console
    // shows unless told otherwise: the console gets its own code pages back
    // first, so that the report reads as the characters it stands for.
    platform::RestoreConsoleCodePages();
    platform::ConvertAnsiToOem(g_text.bytes);
    WriteReport(g_text);
}
