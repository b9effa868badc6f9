#pragma once

#include "testing/fake_platform.h"

namespace fake {

/// Makes everything as a new process finds it: the fake platform's state,
/// and the program's own state of the process, which outlives any one call
/// into it: no error pending, standard input and standard output not set up.
/// Gives the fake's state, for the caller to script.
Process& ResetProcess();

}  // namespace fake
