/*
 * Defines the one error variable that the console code shares.
 */
#include "console/pending_io_error.h"

// Constant initialization: zero before any dynamic initializer runs.
std::int32_t PendingIoError = 0;
