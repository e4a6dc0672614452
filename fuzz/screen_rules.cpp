// The screen rules of the fuzz targets.
#include "fuzz/screen_rules.h"

#include <cstdint>

namespace fuzz {

const char* broken_screen_rule(const console::TextScreen& screen) {
  using console::SCREEN_ROWS;
  using console::SCREEN_WIDTH;
  if (screen.cursor_row() < 1 || screen.cursor_row() > SCREEN_ROWS) return "cursor row within 1-25";
  if (screen.cursor_column() < 1 || screen.cursor_column() > SCREEN_WIDTH) return "cursor column within 1-80";
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    // A row is one std::array of cells, so it can be walked from its first.
    const console::Cell* cells = &screen.cell(row, 1);
    for (int column = 0; column < SCREEN_WIDTH; ++column) {
      const std::uint8_t code = cells[column].code;
      if (row == SCREEN_ROWS && code != ' ') return "row 25 stays blank";
      if ((code < 32 || code > 126) && code != console::DOUBLE_LINE) return "only 32-126 and 205 reach the grid";
    }
  }
  return nullptr;
}

}  // namespace fuzz
