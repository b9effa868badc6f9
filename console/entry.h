#pragma once

#include <cstdint>

class StdInput;

/// The number entries of the dialogue. Bytes 0 to 32 ahead of an entry are
/// skipped, line ends included; the entry is the run of bytes 33 to 255 that
/// follows, at most 32 of them. At end of input the entry is 0, with no code.
/// An entry that is not a number of the width sets code 106 in PendingIoError.
/// None of these raises.
std::int64_t ReadInt64Entry(StdInput& input);
std::int32_t ReadInt32Entry(StdInput& input);

/// Drops the rest of the current line, its line feed included; waits for the
/// line when it has not come yet, and returns at once at end of input.
void FinishLine(StdInput& input);
