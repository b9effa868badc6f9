#pragma once

#include <string_view>

// The dialogue's texts, in Windows-1251. The А and В in them are the Cyrillic
// capitals (C0, C2), not Latin letters. None carries a line end of its own.
namespace texts {

using namespace std::string_view_literals;

// "Введите число А= "
inline constexpr std::string_view PromptA =
    "\xC2\xE2\xE5\xE4\xE8\xF2\xE5\x20\xF7\xE8\xF1\xEB\xEE\x20\xC0\x3D\x20"sv;

// "Введите число В= "
inline constexpr std::string_view PromptB =
    "\xC2\xE2\xE5\xE4\xE8\xF2\xE5\x20\xF7\xE8\xF1\xEB\xEE\x20\xC2\x3D\x20"sv;

// "Целочисленное деление А на В равно "
inline constexpr std::string_view ResultPrefix =
    "\xD6\xE5\xEB\xEE\xF7\xE8\xF1\xEB\xE5\xED\xED\xEE\xE5\x20\xE4\xE5\xEB\xE5"
    "\xED\xE8\xE5\x20\xC0\x20\xED\xE0\x20\xC2\x20\xF0\xE0\xE2\xED\xEE\x20"sv;

// "А должно быть больше В"
inline constexpr std::string_view RefusalText =
    "\xC0\x20\xE4\xEE\xEB\xE6\xED\xEE\x20\xE1\xFB\xF2\xFC\x20\xE1\xEE\xEB\xFC"
    "\xF8\xE5\x20\xC2"sv;

}  // namespace texts
