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
    frames_.forget_shown();
  }
}

void TerminalDisplay::draw() {
  const auto output = frames_.next(*screen_, session_.size());
  if (!output) return;
  // Told before the write: a key the user presses on seeing the notice
  // (Ctrl+\) must find it said.
  session_.set_cursor_mid_line(output->cursor_mid_line);
  session_.write(output->text);
}

}  // namespace console::terminal
