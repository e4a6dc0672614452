// Line input and the key wait: the "? " mark, the line editor, the items of a
// typed line, wait_keys, and the equality by which typed answers are tested.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/console.h"
#include "console/extended.h"

namespace console {

inline constexpr std::size_t MAX_INPUT_LINE = 255;

enum class ItemKind { text, number };

// A text item holds a text, a number item a single-precision value.
using InputValue = std::variant<std::string, Single>;

// Writes "? ", lets the user type and edit one line until Enter, ends the line
// and returns one value per kind. A number too large for single precision is
// run-time error 6 once all the items of the line are taken.
std::vector<InputValue> input_values(Console& console, std::span<const ItemKind> kinds);

// The three shapes the program asks for.
std::string input_text(Console& console);
Single input_number(Console& console);
std::array<Single, 3> input_three_numbers(Console& console);

// The line editor alone: keys are echoed and edited at the end of the line
// until Enter, which is not echoed. Returns the typed line.
std::string edit_line(Console& console);

// Takes the items of `line` in the order of `kinds`, as input_values does.
std::vector<InputValue> take_items(std::string_view line, std::span<const ItemKind> kinds);

// `count` keystrokes without echo, one character each; a key without a
// character gives code 0. A negative count is run-time error 5.
std::string wait_keys(Console& console, int count);

// Same length, same codes: nothing folded, nothing trimmed.
bool texts_equal(std::string_view a, std::string_view b);

}  // namespace console
