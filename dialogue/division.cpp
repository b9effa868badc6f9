#include "dialogue/division.h"

#include "failure/errors.h"
#include "platform/compiler.h"

// Never inlined, so that the origin of a zero divisor is a position in here.
DIVIDE_NOINLINE std::int64_t Divide(std::int64_t dividend, std::int64_t divisor) {
    if (divisor == 0) RaiseDivByZero();
    return dividend / divisor;
}
