// Catching up with a resume or a resize before the POSIX terminal's frames.
#include "console/terminal/signal_catch_up.h"

namespace console::terminal {

void SignalCatchUp::present(const TextScreen& screen) {
  catch_up();
  display_.present(screen);
}

bool SignalCatchUp::refresh() {
  const bool resumed = catch_up();
  display_.draw_again();
  return resumed;
}

bool SignalCatchUp::catch_up() {
  // No system call unless a signal came.
  const auto events = session_.take_events();
  if (events.resumed) {
    display_.forget_shown();
  } else if (events.resized) {
    display_.resized();
  }
  return events.resumed;
}

}  // namespace console::terminal
