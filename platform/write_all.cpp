/*
 * Calls WriteSome again from where the last write stopped until nothing remains; a refusal ends it
 * early, and size 0 writes nothing.
 */
#include "platform/write_all.h"

namespace platform {

ErrorCode WriteAll(Handle handle, const void* bytes, std::size_t size) {
    const auto* next = static_cast<const unsigned char*>(bytes);
    while (size != 0) {
        const Transfer written = WriteSome(handle, next, size);
        if (written.error != 0) return written.error;
        next += written.count;
        size -= written.count;
    }
    return 0;
}

}  // namespace platform
