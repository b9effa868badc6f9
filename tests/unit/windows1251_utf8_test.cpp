#include "console/windows1251_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialogue/texts.h"

namespace {

std::string Utf8(std::u8string_view text) { return {text.begin(), text.end()}; }

std::string Convert(std::string_view text) {
    std::string out(text.size() * kUtf8BytesPerWindows1251Byte, '\0');
    out.resize(Windows1251ToUtf8(text, out.data()));
    return out;
}

TEST(Windows1251ToUtf8, LowerHalfPassesAsItIs) {
    std::string lower;
    for (int byte = 0; byte < 0x80; ++byte) lower += static_cast<char>(byte);
    EXPECT_EQ(Convert(lower), lower);
}

TEST(Windows1251ToUtf8, EveryByteOfTheUpperHalfIsItsCharacter) {
    std::string upper;
    for (int byte = 0x80; byte < 0x100; ++byte) upper += static_cast<char>(byte);
    // Byte 98 stands for no character and shows as the replacement character;
    // A0 is the no-break space and AD the soft hyphen.
    EXPECT_EQ(Convert(upper), Utf8(u8"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—\uFFFD™љ›њќћџ"
                                   u8"\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕї"
                                   u8"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
                                   u8"абвгдежзийклмнопрстуфхцчшщъыьэюя"));
}

TEST(Windows1251ToUtf8, TheDialogueTextsReadInRussian) {
    const struct {
        std::string_view text;
        std::u8string_view shown;
    } cases[] = {
        {texts::PromptA, u8"Введите число А= "},
        {texts::PromptB, u8"Введите число В= "},
        {texts::ResultPrefix, u8"Целочисленное деление А на В равно "},
        {texts::RefusalText, u8"А должно быть больше В"},
    };
    for (const auto& row : cases) {
        EXPECT_EQ(Convert(row.text), Utf8(row.shown));
    }
}

TEST(Windows1251ToUtf8, ThreeBytesPerByteAtMost) {
    // № is one of the characters that take three bytes: the room the caller
    // gives is exactly filled, never overrun.
    const std::string text(40, '\xB9');
    std::string out(text.size() * kUtf8BytesPerWindows1251Byte + 1, '#');
    EXPECT_EQ(Windows1251ToUtf8(text, out.data()), text.size() * 3);
    EXPECT_EQ(out.back(), '#');
    EXPECT_EQ(Windows1251ToUtf8("", out.data()), 0U);
}

}  // namespace
