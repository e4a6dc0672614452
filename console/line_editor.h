// The line editor: LineEditor's rules for typing and erasing a line, and edit_line on the screen.
#pragma once

#include <cstddef>
#include <string>

#include "console/console.h"
#include "console/keyboard.h"

namespace console {

inline constexpr std::size_t MAX_INPUT_LINE = 255;

// What one keystroke did to the line being typed.
struct LineEdit {
  bool typed = false;      // its character was added at the end
  std::size_t erased = 0;  // characters taken off the end
  bool ended = false;      // Enter: the line is complete
  friend bool operator==(const LineEdit&, const LineEdit&) = default;
};

// The line being typed and the rules by which keys change it, without a
// screen: a character 32-126 is added while the line is shorter than
// MAX_INPUT_LINE, Backspace and Left take the last character off, Esc takes
// them all, Enter ends the line, and every other key changes nothing.
class LineEditor {
 public:
  LineEdit take(Keystroke key);
  const std::string& line() const { return line_; }

 private:
  std::string line_;
};

// Lets the user type one line at the cursor: each key is echoed and edited at
// the end of the line, an erased character blanked on the screen, until Enter,
// which is not echoed. Returns the typed line.
std::string edit_line(Console& console);

}  // namespace console
