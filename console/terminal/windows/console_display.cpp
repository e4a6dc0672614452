// The display in the Windows console: frames, and the notice on a window too small.
#include "console/terminal/windows/console_display.h"

namespace console::terminal {

void ConsoleDisplay::present(const TextScreen& screen) {
  screen_ = &screen;
  draw();
}

void ConsoleDisplay::redraw() {
  frames_.forget_shown();
  if (screen_ != nullptr) draw();
}

void ConsoleDisplay::check_size() {
  if (screen_ != nullptr && frames_.notice_shown()) draw();  // nothing is written while the size stays
}

void ConsoleDisplay::draw() {
  const auto output = frames_.next(*screen_, session_.size());
  if (!output) return;
  // Told before the write: the control handler may give the console back
  // as soon as the notice is out.
  session_.set_cursor_mid_line(output->cursor_mid_line);
  session_.write(output->text);
}

}  // namespace console::terminal
