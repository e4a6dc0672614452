// trimmed_row: a screen row read back as text without its trailing blanks, for tests.
#pragma once

#include <string>

#include "console/text_screen.h"

namespace console::testing {

// A row without its trailing blanks, so expectations stay short and readable.
inline std::string trimmed_row(const TextScreen& screen, int row) {
  std::string text = screen.row_text(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace console::testing
