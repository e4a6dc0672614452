// The notice on a terminal too small for the grid.
#include "console/terminal/size_notice.h"

#include "console/text_screen.h"

namespace console::terminal {

std::string size_notice(TerminalSize size) {
  // Default colours, the cursor hidden, the terminal cleared; then two short
  // lines at the top left, each placed by an absolute move so that neither
  // wrapping nor a narrow terminal can shift them.
  std::string text = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
  text += "Terminal too small";
  text += "\x1b[2;1H";
  text += "needs " + std::to_string(SCREEN_WIDTH) + " x " + std::to_string(SCREEN_ROWS);
  text += ", has " + std::to_string(size.columns) + " x " + std::to_string(size.rows);
  return text;
}

}  // namespace console::terminal
