#include "dialogue/dialogue.h"
#include "platform/platform.h"

// The program ends inside: RunDialogue at its normal end, the failure report
// after any failure. Command-line arguments are ignored.
int main() {
    platform::PrepareProcess();
    RunDialogue();
}
