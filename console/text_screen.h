// TextScreen: the 80 x 25 grid of character cells, its cursor and colour, and every output operation.
//
// The grid is plain data: nothing here touches a terminal. A renderer compares
// the cells with what it drew last, and scroll_count() tells it how far rows
// 1-24 moved since then; revision() lets a watcher skip a screen that has not
// changed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace console {

inline constexpr int SCREEN_WIDTH = 80;
inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCROLL_ROWS = 24;  // rows 1-24 scroll; row 25 never moves
inline constexpr int ZONE_WIDTH = 14;   // print zones start at 1, 15, 29, 43, 57

// The code page 437 double horizontal line, shown as U+2550.
inline constexpr std::uint8_t DOUBLE_LINE = 205;

// Bits 0-3 foreground, bits 4-6 background, bit 7 blink.
struct Attribute {
  std::uint8_t bits = 0x07;

  int foreground() const { return bits & 0x0f; }
  int background() const { return (bits >> 4) & 0x07; }
  bool blink() const { return (bits & 0x80) != 0; }
  friend bool operator==(Attribute, Attribute) = default;
};

struct Cell {
  std::uint8_t code = ' ';  // code page 437
  Attribute attribute;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class TextScreen {
 public:
  // The start state: light grey on black, cursor hidden, a blank grid.
  TextScreen();

  // --- output operations -------------------------------------------------
  void cls();
  void key_line_off() {}  // the console never shows a function-key line
  void locate(int row, int column);
  void set_color(std::optional<int> foreground, std::optional<int> background = std::nullopt);
  void print_text(std::string_view text);
  void new_line();
  void tab_to(int column);
  void spc(int count);
  void next_zone();
  void cursor_left();
  void set_cursor_visible(bool visible);

  // Writes one character at the cursor and moves on, wrapping after column 80.
  void put_char(std::uint8_t code);

  // --- reading the grid ----------------------------------------------------
  // Rows and columns are 1-based, as everywhere in the program.
  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  // The 80 character codes of a row, as a text.
  std::string row_text(int row) const;
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  Attribute current_attribute() const { return attribute_; }
  bool cursor_visible() const { return cursor_visible_; }

  // Grows by one with every change a viewer could see (cells, cursor, visibility).
  std::uint64_t revision() const { return revision_; }
  // Grows by one with every one-row scroll of rows 1-24, so a renderer can
  // move what it already drew instead of drawing it again.
  std::uint64_t scroll_count() const { return scroll_count_; }

 private:
  void scroll_up();
  void fill_row(int row);
  void touch() { ++revision_; }

  std::array<std::array<Cell, SCREEN_WIDTH>, SCREEN_ROWS> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  Attribute attribute_{};
  bool cursor_visible_ = false;
  std::uint64_t revision_ = 0;
  std::uint64_t scroll_count_ = 0;
};

}  // namespace console
