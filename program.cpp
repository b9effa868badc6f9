/*
 * Prepares the process first, so that a failure in the dialogue finds it ready.
 */
#include "program.h"

#include "dialogue/dialogue.h"
#include "platform/platform.h"

void RunProgram() {
    platform::PrepareProcess();
    RunDialogue();
}
