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
      session_.write(size_notice(*size));
      notice_shown_ = size;
      renderer_.invalidate();
    }
    return;
  }
  notice_shown_.reset();
  session_.write(renderer_.frame(*screen_));
}

}  // namespace console::terminal
