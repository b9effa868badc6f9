#pragma once

#include <cstdint>

// The input/output error code that a failed console read or write leaves for
// the next CheckIo; 0 while nothing is pending. Console operations set it and
// never clear it; only CheckIo clears it. The program runs on one thread, so
// one variable serves.
extern std::int32_t PendingIoError;
