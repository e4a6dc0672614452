// The output operations of the text screen: wrapping, scrolling, tabs and zones.
#include "console/text_screen.h"

#include "console/run_time_error.h"

namespace console {

TextScreen::TextScreen() {
  for (auto& row : cells_) row.fill(Cell{' ', attribute_});
}

void TextScreen::fill_row(int row) { cells_[row - 1].fill(Cell{' ', attribute_}); }

void TextScreen::cls() {
  for (int row = 1; row <= SCREEN_ROWS; ++row) fill_row(row);
  cursor_row_ = 1;
  cursor_column_ = 1;
  touch();
}

void TextScreen::locate(int row, int column) {
  if (row < 1 || row > SCREEN_ROWS || column < 1 || column > SCREEN_WIDTH) {
    error_stop(ErrorNumber::invalid_operation, error_location::LOCATE);
  }
  cursor_row_ = row;
  cursor_column_ = column;
  touch();
}

void TextScreen::set_color(std::optional<int> foreground, std::optional<int> background) {
  if ((foreground && (*foreground < 0 || *foreground > 31)) ||
      (background && (*background < 0 || *background > 15))) {
    error_stop(ErrorNumber::invalid_operation, error_location::SET_COLOR);
  }
  std::uint8_t bits = attribute_.bits;
  if (foreground) {
    // Foregrounds 16-31 are the same colours blinking.
    bits = static_cast<std::uint8_t>((bits & 0x70) | (*foreground & 0x0f) | (*foreground >= 16 ? 0x80 : 0));
  }
  if (background) {
    bits = static_cast<std::uint8_t>((bits & 0x8f) | ((*background & 0x07) << 4));
  }
  attribute_.bits = bits;
}

void TextScreen::scroll_up() {
  for (int row = 1; row < SCROLL_ROWS; ++row) cells_[row - 1] = cells_[row];
  fill_row(SCROLL_ROWS);
  ++scroll_count_;
}

void TextScreen::new_line() {
  cursor_column_ = 1;
  if (cursor_row_ < SCROLL_ROWS) {
    ++cursor_row_;
  } else {
    // From row 24 the cursor stays and the screen moves; from row 25 it
    // returns into the scrolling area, which moves all the same.
    cursor_row_ = SCROLL_ROWS;
    scroll_up();
  }
  touch();
}

void TextScreen::put_char(std::uint8_t code) {
  cells_[cursor_row_ - 1][cursor_column_ - 1] = Cell{code, attribute_};
  ++cursor_column_;
  touch();
  if (cursor_column_ > SCREEN_WIDTH) new_line();
}

void TextScreen::print_text(std::string_view text) {
  if (text.empty()) return;
  // A text that will not fit in the rest of the row starts on the next one,
  // even from column 1, so a long text never shares the cursor's row.
  if ((cursor_column_ - 1) + text.size() > static_cast<std::size_t>(SCREEN_WIDTH)) new_line();
  for (const char c : text) put_char(static_cast<std::uint8_t>(c));
}

void TextScreen::tab_to(int column) {
  const int target = (column >= 1 && column <= 256) ? ((column - 1) % SCREEN_WIDTH) + 1 : 1;
  if (target < cursor_column_) new_line();
  while (cursor_column_ != target) put_char(' ');
}

void TextScreen::spc(int count) {
  int blanks = ((count % 256) + 256) % 256 % SCREEN_WIDTH;
  while (blanks-- > 0) put_char(' ');
}

void TextScreen::next_zone() {
  const int c0 = cursor_column_ - 1;
  const int k = ZONE_WIDTH - (c0 % ZONE_WIDTH);
  if (c0 + k + ZONE_WIDTH >= SCREEN_WIDTH) {
    new_line();
    return;
  }
  for (int i = 0; i < k; ++i) put_char(' ');
}

void TextScreen::cursor_left() {
  if (cursor_column_ > 1) {
    --cursor_column_;
  } else if (cursor_row_ > 1) {
    --cursor_row_;
    cursor_column_ = SCREEN_WIDTH;
  } else {
    return;
  }
  touch();
}

void TextScreen::set_cursor_visible(bool visible) {
  if (visible == cursor_visible_) return;
  cursor_visible_ = visible;
  touch();
}

std::string TextScreen::row_text(int row) const {
  std::string text;
  text.reserve(SCREEN_WIDTH);
  for (const Cell& c : cells_[row - 1]) text.push_back(static_cast<char>(c.code));
  return text;
}

}  // namespace console
