#pragma once

#include <cstddef>
#include <string_view>

// Windows-1251 text as a terminal that shows UTF-8 needs it: each byte of the
// upper half becomes the UTF-8 bytes of its character; bytes below 128 stay
// as they are.

// The most bytes that one Windows-1251 byte becomes.
inline constexpr std::size_t kUtf8BytesPerWindows1251Byte = 3;

/// Writes the UTF-8 form of `text` to `out`, which has room for
/// kUtf8BytesPerWindows1251Byte bytes for each byte of `text`, and gives
/// how many bytes it wrote.
std::size_t Windows1251ToUtf8(std::string_view text, char* out);
