// The display on the terminal: frames, and the notice on a terminal too small.
#include "console/terminal/terminal_display.h"

namespace console::terminal {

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
      session_.write(renderer_.size_notice(size->columns, size->rows));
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
