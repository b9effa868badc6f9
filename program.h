#pragma once

/// The whole program, as main runs it: prepares the process, then runs the
/// dialogue, which ends the process.
[[noreturn]] void RunProgram();
