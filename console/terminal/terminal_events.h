// TerminalEvents: what a back end learnt of its terminal since it last caught up (a resume, a resize).
#pragma once

namespace console::terminal {

struct TerminalEvents {
  bool resumed = false;  // after a stop: whatever the terminal shows is unknown
  bool resized = false;  // unknown too, unless the size is the one last drawn for
};

}  // namespace console::terminal
