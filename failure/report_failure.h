#pragma once

class Exception;

/// The program's one outermost handler: delivers the output still held,
/// writes the three-line failure report to standard error and ends the
/// process with exit status 1.
[[noreturn]] void ReportFailure(const Exception& error);
