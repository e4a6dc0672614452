// The display in the Windows console: frames, and the notice on a window too small.
#include "console/terminal/windows/console_display.h"

namespace console::terminal {

void ConsoleDisplay::present(const TextScreen& screen) {
  screen_ = &screen;
  draw();
}

void ConsoleDisplay::redraw() {
  renderer_.invalidate();
  notice_shown_.reset();
  if (screen_ != nullptr) draw();
}

void ConsoleDisplay::check_size() {
  if (screen_ != nullptr && notice_shown_ && session_.size() != notice_shown_) draw();
}

void ConsoleDisplay::draw() {
  const auto size = session_.size();
  if (size && (size->columns < SCREEN_WIDTH || size->rows < SCREEN_ROWS)) {
    if (notice_shown_ != size) {
      // Told before the write: the control handler may give the console back
      // as soon as the notice is out.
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
