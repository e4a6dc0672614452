// The items of a typed line: take_items reads text and number items off the line in a given order.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/extended.h"

namespace console {

enum class ItemKind { text, number };

// A text item holds a text, a number item a single-precision value.
using InputValue = std::variant<std::string, Single>;

// One value per kind, read from the front of `line` on. A text item starts at
// the first character that is not a blank; in quotes it runs to the closing
// quote (or the end), otherwise to the next comma and keeps its trailing
// blanks. A number item is read by read_number after the blanks. One comma is
// taken after each item. A number too large for single precision is run-time
// error 6 once all the items are taken.
std::vector<InputValue> take_items(std::string_view line, std::span<const ItemKind> kinds);

}  // namespace console
