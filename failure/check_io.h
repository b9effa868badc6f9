#pragma once

/// Raises an EInOutError for the pending input/output error code, if any, and
/// clears it. The error's origin is the position just after this call, so
/// every call site tells a failure of its own.
void CheckIo();
