// The shared screen pieces: new lines, the spacer row, the key wait and the busy pause.
#include "handicapper/screen_pieces.h"

#include "console/line_input.h"

namespace handicapper {

using console::TextScreen;

void new_lines(TextScreen& screen, int count) {
  for (int i = 0; i < count; ++i) screen.new_line();
}

void spacer_line(TextScreen& screen) {
  screen.tab_to(39);
  screen.print_text(" ");
  screen.new_line();
}

void press_any_key(console::Console& console) {
  TextScreen& screen = console.screen;
  screen.locate(24, 26);
  screen.print_text("PRESS ANY KEY TO CONTINUE");
  // From row 24 this new line scrolls, so the screen waits one row higher.
  screen.new_line();
  console::wait_keys(console, 1);
  screen.cls();
  new_lines(screen, 4);
}

void busy_pause(console::Console& console, long steps) {
  // The user sees the screen during the pause, not only at the next input.
  console.present();
  console.pause.count_steps(steps);
}

}  // namespace handicapper
