// The upper half of code page 437: every code and its character, both ways.
#include <gtest/gtest.h>

#include "console/terminal/code_page_437.h"

namespace console::terminal {
namespace {

// A character written twice in the table would take the first of its codes
// back, and one missing would take none.
TEST(CodePage437, EveryUpperCodeComesBackFromItsCharacter) {
  for (int code = 128; code <= 255; ++code) {
    const char32_t character = code_page_437_character(static_cast<std::uint8_t>(code));
    EXPECT_GE(character, char32_t{0xA0}) << "code " << code << " stands for a control or ASCII character";
    EXPECT_EQ(code_page_437_code(character), code) << "code " << code;
  }
}

}  // namespace
}  // namespace console::terminal
