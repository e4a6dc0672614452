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
