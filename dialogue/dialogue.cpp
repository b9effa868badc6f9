#include "dialogue/dialogue.h"

#include <cstdint>

#include "console/entry.h"
#include "console/std_input.h"
#include "console/std_output.h"
#include "dialogue/division.h"
#include "dialogue/result_line.h"
#include "dialogue/texts.h"
#include "failure/check_io.h"
#include "platform/compiler.h"
#include "platform/platform.h"

namespace {

constexpr unsigned kWindows1251 = 1251;
constexpr unsigned kSuccessStatus = 0;

}  // namespace

// Each console statement is followed directly by its own CheckIo, so that a
// failure's origin tells which statement failed. Never inlined, so that those
// origins are positions in here.
DIVIDE_NOINLINE void RunDialogue() {
    StdInput& input = StandardInput();
    platform::SetConsoleCodePages(kWindows1251);

    WriteText(texts::PromptA);
    CheckIo();

    const std::int64_t a = ReadInt64Entry(input);
    FinishLine(input);
    CheckIo();

    WriteText(texts::PromptB);
    CheckIo();

    const std::int64_t b = ReadInt32Entry(input);
    FinishLine(input);
    CheckIo();

    if (b < a) {
        WriteLine(ResultLine(Divide(a, b)).Text());
    } else {
        WriteLine(texts::RefusalText);
    }
    CheckIo();

    FinishLine(input);
    CheckIo();

    // Output held for a file or a pipe goes out now; a refused delivery is a
    // failure like any other, never lost output with a status of success.
    DeliverHeldOutput();
    CheckIo();
    // The console is shared: the next program in it finds it as this one did.
    platform::RestoreConsoleCodePages();
    platform::ExitProcess(kSuccessStatus);
}
