// A stand-in for the program refused by its console, which wine's console
// never does: the reason on standard error, then what the program does before
// it ends, so that scripts/check-windows sees when the window is kept for a
// key (started alone in its console) and when not (started from cmd).
#include <cstdio>

#include "console/terminal/terminal.h"

int main() {
  std::fputs("handicap: this console does not understand control sequences\n", stderr);
  console::terminal::Terminal::keep_message_in_sight();
  return 3;
}
