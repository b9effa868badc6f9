#include "platform/module_file_name.h"

#include <cstring>

namespace platform {

void CopyModuleFileName(const char* path, char separator,
                        char (&file_name)[ModuleInfo::kMaxFileName + 1]) {
    const char* last_separator = std::strrchr(path, separator);
    const char* name = last_separator != nullptr ? last_separator + 1 : path;
    // One pass that stops at the name's end. A loop over a length found first
    // is vectorized: kilobytes of code for a few bytes copied once.
    std::size_t length = 0;
    for (; name[length] != '\0' && length < ModuleInfo::kMaxFileName; ++length) {
        const auto byte = static_cast<unsigned char>(name[length]);
        file_name[length] = byte < 32 || byte == 127 ? '?' : name[length];
    }
    file_name[length] = '\0';
}

}  // namespace platform
