// The line editor, the text and number items of a typed line, and wait_keys.
#include "console/line_input.h"

#include <new>

#include "console/number_reader.h"
#include "console/run_time_error.h"

namespace console {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Blanks out the last typed character: back one cell (across a wrapped row
// if need be), a blank over it, and back again so the next key lands there.
void erase_last(TextScreen& screen) {
  screen.cursor_left();
  screen.put_char(' ');
  screen.cursor_left();
}

// The read position over a typed line, taking one item after another.
class ItemReader {
 public:
  explicit ItemReader(std::string_view line) : line_(line) {}

  std::string text_item() {
    skip_blanks();
    std::string item;
    if (at_end()) return item;
    if (line_[position_] == '"') {
      ++position_;
      const std::size_t close = line_.find('"', position_);
      const std::size_t stop = close == std::string_view::npos ? line_.size() : close;
      item = line_.substr(position_, stop - position_);
      position_ = close == std::string_view::npos ? stop : close + 1;
      skip_blanks();
    } else {
      const std::size_t comma = line_.find(',', position_);
      const std::size_t stop = comma == std::string_view::npos ? line_.size() : comma;
      item = line_.substr(position_, stop - position_);
      position_ = stop;
    }
    take_comma();
    return item;
  }

  NumberReading number_item() {
    skip_blanks();
    const NumberReading reading = read_number(line_.substr(position_));
    position_ += reading.length;
    skip_blanks();
    if (take_comma()) skip_blanks();
    return reading;
  }

 private:
  bool at_end() const { return position_ >= line_.size(); }
  void skip_blanks() {
    while (!at_end() && is_blank(line_[position_])) ++position_;
  }
  bool take_comma() {
    if (at_end() || line_[position_] != ',') return false;
    ++position_;
    return true;
  }

  std::string_view line_;
  std::size_t position_ = 0;
};

}  // namespace

std::string edit_line(Console& console) {
  TextScreen& screen = console.screen;
  std::string line;
  for (;;) {
    const Keystroke key = console.take_key();
    if (key.key == KeyCode::none && key.code >= 32 && key.code <= 126) {
      if (line.size() < MAX_INPUT_LINE) {
        line.push_back(static_cast<char>(key.code));
        screen.put_char(key.code);
      }
    } else if (key.key == KeyCode::left || (key.key == KeyCode::none && key.code == KEY_BACKSPACE)) {
      if (!line.empty()) {
        line.pop_back();
        erase_last(screen);
      }
    } else if (key.key == KeyCode::none && key.code == KEY_ESC) {
      while (!line.empty()) {
        line.pop_back();
        erase_last(screen);
      }
    } else if (key.key == KeyCode::none && key.code == KEY_ENTER) {
      return line;
    }
    // Every other key changes nothing.
  }
}

std::vector<InputValue> take_items(std::string_view line, std::span<const ItemKind> kinds) {
  ItemReader reader(line);
  std::vector<InputValue> values;
  values.reserve(kinds.size());
  bool too_large = false;
  for (const ItemKind kind : kinds) {
    if (kind == ItemKind::text) {
      values.emplace_back(reader.text_item());
    } else {
      const NumberReading reading = reader.number_item();
      too_large = too_large || reading.too_large;
      values.emplace_back(reading.value);
    }
  }
  // The overflow is reported once the whole line has been taken apart.
  if (too_large) error_stop(ErrorNumber::overflow, error_site::NUMBER_ITEM);
  return values;
}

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
    error_stop(ErrorNumber::out_of_text_room, error_site::TEXT_ITEM);
  }
}

std::string input_text(Console& console) {
  constexpr std::array kinds{ItemKind::text};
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
  if (count < 0) error_stop(ErrorNumber::invalid_operation, error_site::WAIT_KEYS_COUNT);
  std::string keys;
  try {
    for (int i = 0; i < count; ++i) keys.push_back(static_cast<char>(console.take_key().code));
  } catch (const std::bad_alloc&) {
    error_stop(ErrorNumber::out_of_text_room, error_site::WAIT_KEYS_TEXT);
  }
  return keys;
}

bool texts_equal(std::string_view a, std::string_view b) { return a == b; }

}  // namespace console
