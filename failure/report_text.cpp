/*
 * Composes the report's lines in the caller's ReportText through a TextBuilder, which appends at
 * the current length and drops what does not fit. Finish must come last, as appending writes no
 * terminating zero.
 */
#include "failure/report_text.h"

#include <cstring>

#include "failure/errors.h"

namespace {

class TextBuilder {
public:
    explicit TextBuilder(ReportText& text) : text_(text) { text_.length = 0; }

    void Append(const char* part) {
        for (; *part != '\0'; ++part) Append(*part);
    }
    void Append(char byte) {
        // The parts are bounded well below the capacity; the check only
        // keeps a mistake from ever writing past the buffer.
        if (text_.length + 1 < ReportText::kCapacity) text_.bytes[text_.length++] = byte;
    }
    void AppendHex8(std::uint32_t value) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        // The highest four bits come first, and leading zeros are kept: 0x1A2B gives 00001A2B.
        for (int shift = 28; shift >= 0; shift -= 4) Append(kDigits[(value >> shift) & 0xF]);
    }
    // Append leaves at least one byte free, so the zero fits even after bytes were dropped.
    void Finish() { text_.bytes[text_.length] = '\0'; }

private:
    ReportText& text_;
};

}  // namespace

void ComposeReport(const Exception& error, const char* module_name, std::uint32_t origin_offset,
                   ReportText& text) noexcept {
    TextBuilder builder(text);
    builder.Append("Exception ");
    builder.Append(error.ClassName());
    builder.Append(" in module ");
    builder.Append(module_name);
    builder.Append(" at ");
    builder.AppendHex8(origin_offset);
    builder.Append(".\r\n");
    const char* message = error.MessageText();
    builder.Append(message);
    const std::size_t message_length = std::strlen(message);
    // The length is tested first because an empty message has no last byte to look at; it gets no
    // full stop.
    if (message_length != 0 && message[message_length - 1] != '.') builder.Append('.');
    builder.Append("\r\n");
    builder.Finish();
}
