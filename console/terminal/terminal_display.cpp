// The display on the terminal: frames, and the notice on a terminal too small.
#include "console/terminal/terminal_display.h"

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

void TerminalDisplay::present(const TextScreen& screen) {
  screen_ = &screen;
  catch_up();
  draw();
}

void TerminalDisplay::refresh() {
  catch_up();
  if (screen_ != nullptr) draw();
}

void TerminalDisplay::catch_up() {
  // No system call unless a signal came.
  const auto events = session_.take_events();
  if (events.resumed || events.resized) {
    // Whatever the terminal shows now is unknown: draw it all again.
    renderer_.invalidate();
    notice_shown_.reset();
  }
}

void TerminalDisplay::draw() {
  const auto size = session_.size();
  if (size && (size->columns < SCREEN_WIDTH || size->rows < SCREEN_ROWS)) {
    if (notice_shown_ != size) {
      // Told before the write: a key the user presses on seeing the notice
      // (Ctrl+\) must find it said.
      session_.set_cursor_mid_line(true);  // just after the size it names
      session_.write(size_notice(*size));
      notice_shown_ = size;
      renderer_.invalidate();
    }
    return;
  }
  notice_shown_.reset();
  session_.set_cursor_mid_line(screen_->cursor_column() != 1);  // where the frame leaves it
  session_.write(renderer_.frame(*screen_));
}

}  // namespace console::terminal
