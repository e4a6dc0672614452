// The display every back end shares: the renderer's frame, or the notice on a terminal too small.
#include "console/terminal/framed_display.h"

namespace console::terminal {

void FramedDisplay::present(const TextScreen& screen) {
  screen_ = &screen;
  catch_up();
}

TerminalEvents FramedDisplay::catch_up(TerminalEvents learnt) {
  const TerminalEvents told = output_.take_events();
  const TerminalEvents events{.resumed = learnt.resumed || told.resumed, .resized = learnt.resized || told.resized};
  if (events.resumed || (events.resized && output_.size() != drawn_for_)) forget_shown();
  draw_again();
  return events;
}

void FramedDisplay::draw_again() {
  if (screen_ == nullptr) return;
  const auto size = output_.size();
  drawn_for_ = size;
  if (size && (size->columns < SCREEN_WIDTH || size->rows < SCREEN_ROWS)) {
    if (notice_shown_ == size) return;
    notice_shown_ = size;
    // The notice clears the terminal, so the grid must be drawn whole after it.
    renderer_.invalidate();
    // Told before the write: a back end may give the terminal back as soon
    // as the notice is out (Ctrl+\, a console's control handler). The cursor
    // stands just after the size the notice names.
    output_.set_cursor_mid_line(true);
    output_.write(renderer_.size_notice(size->columns, size->rows));
    return;
  }
  notice_shown_.reset();
  const std::string frame = renderer_.frame(*screen_);
  output_.set_cursor_mid_line(screen_->cursor_column() != 1);
  output_.write(frame);
}

void FramedDisplay::forget_shown() {
  renderer_.invalidate();
  notice_shown_.reset();
}

}  // namespace console::terminal
