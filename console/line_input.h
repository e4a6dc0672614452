// Line input and the key wait: input_values with its "? " mark, the three shapes the program asks for, wait_keys.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/extended.h"
#include "console/line_items.h"

namespace console {

// Writes "? ", lets the user type and edit one line until Enter, ends the line
// and returns one value per kind. A number too large for single precision is
// run-time error 6 once all the items of the line are taken.
std::vector<InputValue> input_values(Console& console, std::span<const ItemKind> kinds);

// The three shapes the program asks for.
std::string input_text(Console& console);
Single input_number(Console& console);
std::array<Single, 3> input_three_numbers(Console& console);

// `count` keystrokes without echo, one character each; a key without a
// character gives code 0. A negative count is run-time error 5.
std::string wait_keys(Console& console, int count);

}  // namespace console
