#pragma once

#include <cstdint>

// The message text of an input/output error code.
struct IoMessage {
    char text[32];
};

IoMessage IoErrorMessage(std::int32_t code) noexcept;
