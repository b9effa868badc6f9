/*
 * Names TestError through a string literal, so the returned pointer stays valid.
 */
#include "test_error.h"

const char* TestError::ClassName() const noexcept { return "TestError"; }
