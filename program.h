#pragma once

/// All that main does: prepares the process, then runs the dialogue.
[[noreturn]] void RunProgram();
