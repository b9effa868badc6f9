#pragma once

#include <cstddef>
#include <cstdint>

class Exception;

// The failure report's first two lines, composed in place without allocation:
//   Exception <class> in module <module> at <offset>.\r\n<message>[.]\r\n
struct ReportText {
    static constexpr std::size_t kCapacity = 512;
    char bytes[kCapacity];
    std::size_t length;  // bytes[length] is a terminating zero
};

void ComposeReport(const Exception& error, const char* module_name, std::uint32_t origin_offset,
                   ReportText& text) noexcept;
