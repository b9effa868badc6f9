/*
 * Assigns fresh values in place, so references already taken from State() stay valid and see the
 * reset.
 */
#include "testing/reset_process.h"

#include "console/pending_io_error.h"
#include "console/std_input.h"
#include "console/std_output.h"

namespace fake {

Process& ResetProcess() {
    State() = {};
    PendingIoError = 0;
    StandardInput() = StdInput{};
    StandardOutput() = StdOutput{};
    return State();
}

}  // namespace fake
