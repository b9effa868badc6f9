#include "platform/posix/main_program_path.h"

namespace platform {

const char* MainProgramPath(const char* started_as, ReadProgramLink read_link, char* buffer,
                            std::size_t size) {
    if (started_as != nullptr && started_as[0] != '\0') return started_as;
    // One byte is kept for the terminating zero.
    const ssize_t length = read_link(buffer, size - 1);
    if (length <= 0) return "";
    buffer[length] = '\0';
    return buffer;
}

}  // namespace platform
