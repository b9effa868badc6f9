#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

/// Reads where the link /proc/self/exe points, as readlink does: at most
/// `size` bytes into `buffer`, with no terminating zero; gives their count,
/// or -1 when the link cannot be read (no /proc).
using ReadProgramLink = ssize_t (*)(char* buffer, std::size_t size);

/// The path that names the main program: the one it was started as, a link or
/// a copy included, as the system handed it to the program (`started_as`,
/// from AT_EXECFN: null or empty when the system gave none). Only when that is
/// missing is the file it resolves to read, with `read_link`, into `buffer`
/// of `size` bytes. "" when neither is known.
const char* MainProgramPath(const char* started_as, ReadProgramLink read_link, char* buffer,
                            std::size_t size);

}  // namespace platform
