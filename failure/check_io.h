#pragma once

/// Reports an EInOutError for the pending input/output error code, if any,
/// and ends the process; returns at once when nothing is pending. The error's
/// origin is the position just after this call, so every call site tells a
/// failure of its own.
void CheckIo();
