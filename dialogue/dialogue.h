#pragma once

/// The dialogue at the console, from the first prompt to the process's end.
/// It asks for A and B, shows A divided by B or refuses, waits for Enter,
/// gives the console back the code pages it had and ends the process with
/// exit status 0. A failure is reported where it arises, and the report ends
/// the process with exit status 1.
[[noreturn]] void RunDialogue();
