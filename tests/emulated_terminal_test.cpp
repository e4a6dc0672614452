// Two emulated terminals compared: what the Windows frame check relies on to see a difference at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/emulated_terminal.h"

namespace console::terminal {
namespace {

// Each row but the first varies one thing the comparison must look at, so a comparison blind to it
// returns nullopt and fails that row; the first row catches the opposite, a difference reported
// between equal screens.
TEST(EmulatedTerminalComparison, FindsEveryKindOfDifference) {
  struct Case {
    const char* label;
    std::string first;
    std::string second;
    const char* difference;  // nullptr where the two agree
  };
  // In the erased row both a space and ESC[C leave the cursor in column 2, so only the cell's
  // character, 32 against 0, tells the two apart.
  const Case cases[] = {
      {"same screen, other bytes", "\x1b[3;5HAB", "\x1b[3;5HA\x1b[3;6HB", nullptr},
      {"a character", "\x1b[2;1HA", "\x1b[2;1HB", "row 2, column 1: U+41 'A'"},
      {"written blank against erased", " ", "\x1b[C", "nothing (erased)"},
      {"a colour", "\x1b[31mA", "\x1b[32mA", "in red on default against U+41 'A' in green"},
      {"blink", "\x1b[5mA", "A", "blinking"},
      {"other attributes", "\x1b[1mA", "A", "bold, underline"},
      {"the cursor's place", "\x1b[4;4H", "\x1b[4;5H", "cursor at row 4, column 4 against row 4, column 5"},
      {"the cursor's visibility", "\x1b[?25l", "", "cursor hidden against shown"},
  };
  for (const Case& c : cases) {
    // Fresh terminals for each case, so that no colour, mode or cursor position carries over.
    EmulatedTerminal first;
    EmulatedTerminal second;
    first.feed(c.first);
    second.feed(c.second);
    const std::optional<std::string> difference = first_difference(first, second);
    if (c.difference == nullptr) {
      EXPECT_EQ(difference, std::nullopt) << c.label;
    } else {
      // An ASSERT, because the next line dereferences the optional.
      ASSERT_TRUE(difference.has_value()) << c.label;
      EXPECT_NE(difference->find(c.difference), std::string::npos) << c.label << ": " << *difference;
    }
  }
}

}  // namespace
}  // namespace console::terminal
