// SignalCatchUp: the POSIX terminal's display, the FramedDisplay after catching up with what signals brought.
//
// A resume (SIGCONT) leaves the terminal showing whatever another program
// left; a resize (SIGWINCH) may have reflowed it, unless the size is the one
// last drawn for. Both are taken from the session before each frame, and
// while the program waits for a key (refresh()).
#pragma once

#include "console/display.h"
#include "console/terminal/framed_display.h"
#include "console/terminal/terminal_session.h"

namespace console::terminal {

class SignalCatchUp : public Display {
 public:
  SignalCatchUp(TerminalSession& session, FramedDisplay& display) : session_(session), display_(display) {}

  void present(const TextScreen& screen) override;

  // Catches up while the program waits for a key, drawing the last screen
  // presented again where anything changed. Tells whether the program had
  // been stopped.
  bool refresh();

 private:
  bool catch_up();

  TerminalSession& session_;
  FramedDisplay& display_;
};

}  // namespace console::terminal
