#include "failure/check_io.h"

#include "console/pending_io_error.h"
#include "failure/errors.h"
#include "failure/report_failure.h"
#include "platform/compiler.h"

// Never inlined: the return address must be the caller's position.
DIVIDE_NOINLINE void CheckIo() {
    const std::int32_t code = PendingIoError;
    if (code == 0) return;
    PendingIoError = 0;
    EInOutError error(code);
    error.SetOrigin(DIVIDE_RETURN_ADDRESS());
    ReportFailure(error);
}
