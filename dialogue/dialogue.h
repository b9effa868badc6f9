#pragma once

/// The whole program: asks for A and B, shows A divided by B or refuses, waits
/// for Enter and ends the process with exit status 0. Every failure is raised
/// as an error of the Exception family and leaves through the caller.
[[noreturn]] void RunDialogue();
