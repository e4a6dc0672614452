// Line input on the console: the "? " mark, the editor and the items of the line together, and the key wait.
#include "console/line_input.h"

#include <new>

#include "console/line_editor.h"
#include "console/run_time_error.h"

namespace console {

// Turns one prompted, edited line into values: the input_ functions call input_values with fixed
// kinds and unpack the variants it returns. The cursor's visibility is restored and the row ended
// before the items are read, so an overflow raised by take_items finds the screen settled.
// wait_keys bypasses the editor and takes keys directly.
std::vector<InputValue> input_values(Console& console, std::span<const ItemKind> kinds) {
  TextScreen& screen = console.screen;
  screen.put_char('?');
  screen.put_char(' ');
  const bool was_visible = screen.cursor_visible();
  screen.set_cursor_visible(true);
  const std::string line = edit_line(console);
  screen.set_cursor_visible(was_visible);
  screen.new_line();
  try {
    return take_items(line, kinds);
  } catch (const std::bad_alloc&) {
    error_stop(ErrorNumber::out_of_text_room, error_location::TEXT_ITEM);
  }
}

std::string input_text(Console& console) {
  constexpr std::array kinds{ItemKind::text};
  // One value comes back per kind, in order, so index 0 exists and holds the text that std::get
  // asks for.
  return std::get<std::string>(input_values(console, kinds)[0]);
}

Single input_number(Console& console) {
  constexpr std::array kinds{ItemKind::number};
  return std::get<Single>(input_values(console, kinds)[0]);
}

std::array<Single, 3> input_three_numbers(Console& console) {
  constexpr std::array kinds{ItemKind::number, ItemKind::number, ItemKind::number};
  const auto values = input_values(console, kinds);
  return {std::get<Single>(values[0]), std::get<Single>(values[1]), std::get<Single>(values[2])};
}

std::string wait_keys(Console& console, int count) {
  if (count < 0) error_stop(ErrorNumber::invalid_operation, error_location::WAIT_KEYS_COUNT);
  std::string keys;
  try {
    // A count of 0 takes no key; a key such as Left adds a NUL, so the length still equals count.
    for (int i = 0; i < count; ++i) keys.push_back(static_cast<char>(console.take_key().character_code));
  } catch (const std::bad_alloc&) {
    error_stop(ErrorNumber::out_of_text_room, error_location::WAIT_KEYS_TEXT);
  }
  return keys;
}

}  // namespace console
