#include "dialogue/dialogue.h"
#include "failure/errors.h"
#include "failure/report_failure.h"
#include "platform/platform.h"

// The program ends inside: RunDialogue at its normal end, ReportFailure after
// any failure. Command-line arguments are ignored.
int main() {
    platform::PrepareProcess();
    try {
        RunDialogue();
    } catch (const Exception& error) {
        ReportFailure(error);
    }
}
