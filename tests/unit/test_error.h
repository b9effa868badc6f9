#pragma once

#include "failure/errors.h"

// An error with any message, to show the report's full-stop rule. It derives
// from the program's Exception, which has no run-time type information, so
// its virtual table and type information live in test_error.cpp, compiled as
// the program's code is: the tests that use it keep theirs.
class TestError : public Exception {
public:
    using Exception::Exception;
    [[nodiscard]] const char* ClassName() const noexcept override;
};
