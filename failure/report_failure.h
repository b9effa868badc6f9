#pragma once

class Exception;

/// Where every failure of the program ends: delivers the output still held,
/// gives the console back the code pages it had, writes the three-line
/// failure report to standard error and ends the process with exit status 1.
/// Called at once where the failure arises.
[[noreturn]] void ReportFailure(const Exception& error);
