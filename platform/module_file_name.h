#pragma once

#include "platform/platform.h"

namespace platform {

/// Copies the file name that ends `path` (what follows its last `separator`,
/// or all of it when there is none) for the failure report: at most
/// ModuleInfo::kMaxFileName bytes, then a terminating zero. The report is
/// text: a control byte (0 to 31, 127) could start a report line of its own
/// or act on the terminal, so it becomes '?'. Every other byte is kept, and a
/// UTF-8 name keeps its letters. (Windows allows no control byte in a name.)
void CopyModuleFileName(const char* path, char separator,
                        char (&file_name)[ModuleInfo::kMaxFileName + 1]);

}  // namespace platform
