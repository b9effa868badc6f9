/*
 * Each constructor passes its message down to Exception, which keeps a copy; the origin is set
 * separately, before ReportFailure reads it.
 */
#include "failure/errors.h"

#include "failure/io_messages.h"
#include "failure/report_failure.h"
#include "platform/compiler.h"

Exception::Exception(const char* message) noexcept {
    std::size_t length = 0;
    // A longer text is cut to its first 47 bytes, which leaves the last byte for the zero.
    while (length < kMaxMessage && message[length] != '\0') {
        message_[length] = message[length];
        ++length;
    }
    message_[length] = '\0';
}

const char* Exception::ClassName() const noexcept { return "Exception"; }

// The IoMessage is a temporary, gone once the base constructor has copied its text.
EInOutError::EInOutError(std::int32_t code) noexcept : Exception(IoErrorMessage(code).text) {}

const char* EInOutError::ClassName() const noexcept { return "EInOutError"; }

const char* EExternal::ClassName() const noexcept { return "EExternal"; }

const char* EIntError::ClassName() const noexcept { return "EIntError"; }

EDivByZero::EDivByZero() noexcept : EIntError("Division by zero") {}

const char* EDivByZero::ClassName() const noexcept { return "EDivByZero"; }

// Never inlined, so that the return address is a position in the caller.
DIVIDE_NOINLINE void RaiseDivByZero() {
    EDivByZero error;
    error.SetOrigin(DIVIDE_RETURN_ADDRESS());
    ReportFailure(error);
}
