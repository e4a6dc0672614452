// The upper half of code page 437 (codes 128-255) and the Unicode characters they stand for.
//
// Through it a character typed on a UTF-8 terminal becomes the code the
// program's character set has for it.
#pragma once

#include <cstdint>
#include <optional>

namespace console::terminal {

// The Unicode character shown for `code`, 128-255.
char32_t code_page_437_character(std::uint8_t code);

// The code page 437 code (128-255) of `character`, or none when the code page
// has no such character. Codes below 128 are not looked up here.
std::optional<std::uint8_t> code_page_437_code(char32_t character);

}  // namespace console::terminal
